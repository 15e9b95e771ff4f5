#pragma once
// Shows one look or another as an object comes and goes: the washing machine's
// drum face behind the door glass is rusty while the rusty drum is in, clean
// otherwise. The source is read every frame, so any part kind may drive it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class GameObject;
}

namespace game {

class MirrorActive : public engine::ComponentOf<MirrorActive> {
public:
    engine::Ref<engine::GameObject> source;
    std::vector<engine::Ref<engine::GameObject>> activeWith;   // shown while the source is active
    std::vector<engine::Ref<engine::GameObject>> activeWithout;  // shown while it is not

    void RemapReferences(const engine::CloneMap& map) override;
    static void DeclareFields(engine::reflect::RecordBuilder<MirrorActive>& b) {
        b.Field("source", &MirrorActive::source)
            .Field("activeWith", &MirrorActive::activeWith)
            .Field("activeWithout", &MirrorActive::activeWithout);
    }

protected:
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    void Apply();
};

}  // namespace game
