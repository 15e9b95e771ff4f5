/*
 * Reads, writes and tweens a UI object's anchored position; a null object, or one without a
 * RectTransform, reads as zero and ignores writes.
 */
#include "game/ui/ScreenTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game::uib {

engine::Vec2 AnchorPos(engine::GameObject* go) {
    auto* r = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
    return r ? r->AnchoredPosition() : engine::Vec2{0, 0};
}

void SetAnchorPos(engine::GameObject* go, engine::Vec2 p) {
    if (auto* r = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr) r->SetAnchoredPosition(p);
}

engine::tween::Tween DOAnchorPos(engine::GameObject* go, engine::Vec2 to, float duration) {
    // The lambdas hold a Ref instead of the raw pointer, since the tween calls them after this
    // function has returned.
    engine::Ref<engine::GameObject> ref = go;
    return engine::tween::To([ref] { return AnchorPos(ref.Get()); }, [ref](engine::Vec2 v) { SetAnchorPos(ref.Get(), v); },
                             to, duration)
        .SetTarget(go);
}

}  // namespace game::uib
