#pragma once
// Keeps its object alive across scene changes (unless set up as an editor-only helper).
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {
class GameObject;
}

namespace game {

class DontDestroy : public engine::ComponentOf<DontDestroy> {
public:
    bool isEditor = false;

    static void DeclareFields(engine::reflect::RecordBuilder<DontDestroy>& f) {
        f.Field("isEditor", &DontDestroy::isEditor, "editor-only helper: not kept across scene changes");
    }

    // Whether a scene change must leave this object in place.
    static bool SurvivesSceneChange(const engine::GameObject* object);

protected:
    void Awake() override { marked_ = !isEditor; }

private:
    bool marked_ = false;
};

}  // namespace game
