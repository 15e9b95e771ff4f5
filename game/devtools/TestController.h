#pragma once
// The scene's developer switches: a component whose authored fields are the
// switches, published to the game while it is the registered instance. When
// it wakes it takes the switch file of the data folder and then the start
// assignments (the command line's --dev NAME=VALUE), later ones winning.
#include <string>
#include <vector>

#include "game/base/DevSwitches.h"
#include "game/base/MSingleton.h"

namespace game {

class TestController : public MSingleton<TestController>, public DevSwitches {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<TestController>& f) { f.Base<DevSwitches>(); }

    // What every switch record placed from now on takes at wake-up; also
    // applied at once to the registered one. The process's one developer state.
    struct StartState {
        std::string switchFile;               // the data folder's switch file, if any
        std::vector<std::string> assignments;  // NAME=VALUE, in order
    };
    static StartState& StartupSwitches();
    // Sets the start assignments and applies them to the registered instance.
    static void SetStart(std::string switchFile, std::vector<std::string> assignments);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyStart();
};

}  // namespace game
