#pragma once
// The shine on a video button: a soft streak sweeps across the button while
// the button's container pulses, both endlessly until stopped.
//
// The component sits on the button; the shine is its first child and the
// container that pulses its parent unless the prefab names others.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ButtonBlink : public engine::ComponentOf<ButtonBlink> {
public:
    ButtonBlink();

    engine::Ref<engine::ui::RectTransform> mTrans;
    engine::Ref<engine::ui::RectTransform> lightItem;
    engine::Ref<engine::ui::RectTransform> adBtn;
    engine::AnimationCurve curve;   // progress of the sweep over one cycle
    engine::AnimationCurve curve1;  // the pulse: 0 at rest, 1 at its largest
    engine::Vec3 startPos{0, 0, 0};
    engine::Vec3 endPos{0, 0, 0};
    engine::tween::Tween moveTween;
    engine::tween::Tween scaleTween;
    bool isInit = false;
    float duration = 2.0f;

    void StartBlink();
    // Stops the sweep and hides the shine; the container keeps the scale it has.
    void StopBlink_Scale();
    bool IsBlinking() const { return moveTween.IsActive(); }

    static void DeclareFields(engine::reflect::RecordBuilder<ButtonBlink>& f);

protected:
    void OnDestroy() override;
};

// The streak itself: a slanted band, brightest along its middle, cut to the
// rectangle of the button it lies on so it never shows beside the button.
class BlinkShine : public engine::ComponentOf<BlinkShine, engine::ui::Graphic> {
public:
    float slant = 0.35f;  // horizontal run of the band per unit of height
    engine::Vec2 inset{28.0f, 6.0f};  // kept clear of the button's ends and edges, canvas units

    void PopulateMesh(engine::ui::UIMesh& out) const override;
    bool Raycast(const engine::Vec2&) const override { return false; }
    static void DeclareFields(engine::reflect::RecordBuilder<BlinkShine>& f);
};

}  // namespace game
