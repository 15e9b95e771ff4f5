#pragma once
// Touch relay on the banner strip: passes touch down, up and drag on to
// whoever set a handler (the painting part turns its model with it).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class BannerTrigger : public engine::ComponentOf<BannerTrigger> {
public:
    using Handler = std::function<void(engine::Vec3)>;
    Handler onPointDown;
    Handler onPointUp;
    Handler onDrag;

    // Pointer events on the strip, in screen pixels.
    void OnPointerDown(engine::Vec2 screenPosition) { Relay(onPointDown, screenPosition); }
    void OnPointerUp(engine::Vec2 screenPosition) { Relay(onPointUp, screenPosition); }
    void OnDragged(engine::Vec2 screenPosition) { Relay(onDrag, screenPosition); }

private:
    void Relay(const Handler& h, engine::Vec2 p) {
        if (h && IsActiveAndEnabled()) h(engine::Vec3(p.x, p.y, 0.0f));
    }
};

}  // namespace game
