/*
 * Gives buttons, toggles and sliders their shared press and tint behaviour and their own reactions
 * to the pointer. Pointer handlers check IsInteractable before acting, then change state, refresh
 * the visuals and finally notify listeners. Toggle and Slider funnel user input and code through
 * one setter each, which keeps the stored value, the picture and the event in step.
 */
#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void Selectable::DeclareFields(reflect::RecordBuilder<Selectable>& f) {
    f.Field("interactable", &Selectable::interactable);
    f.Field("normalColor", &Selectable::normalColor);
    f.Field("pressedColor", &Selectable::pressedColor);
    f.Field("disabledColor", &Selectable::disabledColor);
}

// Both the control's own flag and the groups' answer for its object must allow it.
bool Selectable::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

Graphic* Selectable::TargetGraphic() const {
    // An assigned target wins; otherwise the graphic on the same object is tinted, if there is
    // one.
    if (Graphic* g = target_.Get()) return g;
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Selectable::ApplyTint() const {
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Disabled outranks pressed, so a control switched off during a press shows the disabled
    // colour at the next call.
    if (!IsInteractable()) g->SetTint(disabledColor);
    else g->SetTint(pressed_ ? pressedColor : normalColor);
}

void Selectable::OnDisable() {
    // Forgets the press so that the control does not come back looking held down.
    pressed_ = false;
    if (Graphic* g = TargetGraphic()) g->SetTint(normalColor);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Cleared without asking whether the control is interactable, because it may have been
    // switched off since the down.
    pressed_ = false;
    ApplyTint();
}

void Button::DeclareFields(reflect::RecordBuilder<Button>& f) {
    f.Base<Selectable>();
    f.Field("id", &Button::id);
}

void Button::OnPointerClick(const PointerEventData&) {
    // Asked again here, since the state can change between the press and the release.
    if (!IsInteractable()) return;
    onClick_.Invoke(id);
}

void Toggle::DeclareFields(reflect::RecordBuilder<Toggle>& f) {
    f.Base<Selectable>();
    f.Field("isOn", &Toggle::isOn_);
}

void Toggle::Awake() {
    // Looks for the child only when no check graphic is assigned yet.
    if (!check_)
        if (Transform* t = transform()->Find("Checkmark")) check_ = t->gameObject()->GetComponent<Graphic>();
    // The declared isOn field is written without going through SetIsOn, so the check mark is
    // matched to it here.
    ShowCheck();
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Setting the present state raises no event, which also stops a listener that sets the same
    // value from looping.
    if (on == isOn_) return;
    // Stored before the event, so listeners that read the toggle see the new state.
    isOn_ = on;
    ShowCheck();
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowCheck() const {
    if (Graphic* g = check_.Get()) g->gameObject()->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Slider::DeclareFields(reflect::RecordBuilder<Slider>& f) {
    f.Base<Selectable>();
    f.Field("minValue", &Slider::minValue);
    f.Field("maxValue", &Slider::maxValue);
    f.Field("wholeNumbers", &Slider::wholeNumbers);
    f.Field("direction", &Slider::direction);
    f.Field("value", &Slider::value_);
}

void Slider::Awake() {
    auto find = [&](const char* path) -> RectTransform* {
        Transform* t = transform()->Find(path);
        return t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
    };
    // The nested path is tried first, then a direct child. With neither, the slider works without
    // a fill.
    if (!fill_) fill_ = find("Fill Area/Fill") ? find("Fill Area/Fill") : find("Fill");
    if (!handle_) handle_ = find("Handle Slide Area/Handle") ? find("Handle Slide Area/Handle") : find("Handle");
    // Brings the loaded value into range and places the visuals without telling listeners.
    SetValue(value_, false);
}

float Slider::NormalizedValue() const {
    // Avoids dividing by zero when the range is empty. Swapped limits still work: from 10 to 0,
    // the value 2.5 gives -7.5 / -10 = 0.75.
    if (maxValue == minValue) return 0.0f;
    return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
    // Ordered because std::clamp requires low not above high, while minValue may be the larger
    // one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Clamping would let NaN through, so it becomes the lower limit.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, since the limits or the direction may have changed.
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() const {
    float t = NormalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* f = fill_.Get()) {
        f->Sync();
        // The fill grows by its anchors, so it follows the size of its track. At t = 0.3 it spans
        // 0 to 0.3, or 0.7 to 1 when reversed.
        f->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        f->anchorMax[axis] = reversed ? 1.0f : t;
        // Moves the transform to the new anchor reference at once instead of at the next layout.
        f->Sync();
    }
    if (RectTransform* h = handle_.Get()) {
        h->Sync();
        // Both anchors meet at the value, so the handle moves along the track without stretching
        // on this axis.
        h->anchorMin[axis] = h->anchorMax[axis] = reversed ? 1.0f - t : t;
        h->Sync();
    }
}

void Slider::SetFromPointer(const Vec2& screen) {
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    // The fill area, when there is one, is the track the value spans.
    if (RectTransform* f = fill_.Get())
        if (RectTransform* area = f->ParentRect(); area && area != rt) rt = area;
    Vec2 local;
    // When the point cannot be mapped onto the track, the value stays as it is.
    if (!ScreenPointToLocalPointInRectangle(*rt, screen, local)) return;
    Rect r = rt->GetRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float len = horizontal ? r.width : r.height;
    if (len <= 0) return;
    // Measured from the rectangle's edge, as the local origin is the pivot. On a track from -100
    // to 100, local x -50 gives 0.25, which becomes 0.75 from right to left. Dragging past an end
    // holds the value there.
    float t = math::Clamp01(horizontal ? (local.x - r.x) / len : (local.y - r.y) / len);
    SetNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base class sets the pressed tint; the value then jumps to the pointer without waiting
    // for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Checked on each move, so a slider switched off in mid-drag stops following.
    if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine::ui
