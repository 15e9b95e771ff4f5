#include "game/ui/FitExpand.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScreenFit.h"

namespace game {

void FitExpand::Awake() {
    const engine::World* w = gameObject()->GetWorld();
    const float a = fit::AspectFactor(static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight));
    if (a <= 1.0f) return;
    auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* parent = rt ? rt->ParentRect() : nullptr;
    if (!parent || rt->anchorMin != engine::Vec2(0, 0) || rt->anchorMax != engine::Vec2(1, 1)) {
        engine::Log::Error("FitExpand on \"{}\": needs a rect transform that fills its parent", gameObject()->Name());
        return;
    }
    // The parent's size as the canvas will lay it out: the screen in canvas units.
    const engine::Vec2 screen(static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight));
    engine::Vec2 size = parent->Size();
    if (auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>())
        if (auto* scaler = canvas->gameObject()->GetComponent<engine::ui::CanvasScaler>())
            size = screen / scaler->ComputeScale(screen);
    // Grown by the same factor the screen is wider, then shrunk to cover the parent exactly.
    rt->sizeDelta = size * (a - 1.0f);
    rt->SetAnchoredPosition({0, 0});
    gameObject()->transform()->SetLocalScale({1.0f / a, 1.0f / a, 1.0f});
}

}  // namespace game
