#pragma once
// The scene's developer switches: a component whose authored fields are the
// switches, published to the game while it is the registered instance.
#include "game/base/DevSwitches.h"
#include "game/base/MSingleton.h"

namespace game {

class TestController : public MSingleton<TestController>, public DevSwitches {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<TestController>& f) { f.Base<DevSwitches>(); }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
