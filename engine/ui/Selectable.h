#pragma once
// Buttons, toggles and sliders: an interactable flag (also switched off by
// canvas groups above) and a colour tint of the target graphic for the
// normal, pressed and disabled looks.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

// Listeners with ids for removal; safe against changes while they run.
template <class... A>
class Listeners {
public:
    int Add(std::function<void(A...)> fn) {
        int id = next_++;
        list_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(int id) { std::erase_if(list_, [id](const Entry& e) { return e.id == id; }); }
    void Clear() { list_.clear(); }
    size_t Count() const { return list_.size(); }
    void Invoke(A... a) const {
        auto copy = list_;
        for (auto& e : copy) e.fn(a...);
    }

private:
    struct Entry {
        int id;
        std::function<void(A...)> fn;
    };
    std::vector<Entry> list_;
    int next_ = 1;
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    static void DeclareFields(reflect::RecordBuilder<Selectable>& f);

    // Interactable and not switched off by a canvas group.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // The graphic that shows the tint; the object's own graphic by default.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g) { target_ = g; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }
    void ApplyTint() const;

private:
    Ref<Graphic> target_;
    bool pressed_ = false;
};

// A tap target: listeners get the button's integer id on every click while
// it is interactable.
class Button : public ComponentOf<Button, Selectable>, public IPointerClickHandler {
public:
    int id = 0;
    static void DeclareFields(reflect::RecordBuilder<Button>& f);

    int AddListener(std::function<void(int)> fn) { return onClick_.Add(std::move(fn)); }
    void RemoveListener(int handle) { onClick_.Remove(handle); }
    void RemoveAllListeners() { onClick_.Clear(); }
    size_t ListenerCount() const { return onClick_.Count(); }
    void OnPointerClick(const PointerEventData& e) override;

private:
    Listeners<int> onClick_;
};

// On/off switch; its check graphic (a child named "Checkmark" by default) shows while on.
class Toggle : public ComponentOf<Toggle, Selectable>, public IPointerClickHandler {
public:
    static void DeclareFields(reflect::RecordBuilder<Toggle>& f);

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void SetCheckGraphic(Graphic* g) { check_ = g; }
    int AddListener(std::function<void(bool)> fn) { return onValueChanged_.Add(std::move(fn)); }
    void RemoveListener(int handle) { onValueChanged_.Remove(handle); }
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void ShowCheck() const;
    bool isOn_ = false;
    Ref<Graphic> check_;
    Listeners<bool> onValueChanged_;
};

// A value between min and max shown by a fill rectangle (a child "Fill" by
// default) and an optional handle ("Handle"); dragging along it sets the value.
class Slider : public ComponentOf<Slider, Selectable>, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;

    static void DeclareFields(reflect::RecordBuilder<Slider>& f);

    float Value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(math::Lerp(minValue, maxValue, t)); }
    void SetFillRect(RectTransform* r) { fill_ = r; UpdateVisuals(); }
    void SetHandleRect(RectTransform* r) { handle_ = r; UpdateVisuals(); }
    int AddListener(std::function<void(float)> fn) { return onValueChanged_.Add(std::move(fn)); }
    void RemoveListener(int handle) { onValueChanged_.Remove(handle); }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void SetFromPointer(const Vec2& screen);
    void UpdateVisuals() const;
    float value_ = 0.0f;
    Ref<RectTransform> fill_, handle_;
    Listeners<float> onValueChanged_;
};

}  // namespace engine::ui

RB_ENUM_NAMES(engine::ui::Slider::Direction, {"LeftToRight", engine::ui::Slider::Direction::LeftToRight},
              {"RightToLeft", engine::ui::Slider::Direction::RightToLeft},
              {"BottomToTop", engine::ui::Slider::Direction::BottomToTop},
              {"TopToBottom", engine::ui::Slider::Direction::TopToBottom})
