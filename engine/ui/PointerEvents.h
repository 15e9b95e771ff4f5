#pragma once
// Pointer events on UI elements. A component receives them by deriving from
// the handler interfaces; the object under the pointer, or its nearest
// ancestor with a handler, takes the event.
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct PointerEventData {
    Vec2 position{0, 0};       // screen pixels, origin bottom-left
    Vec2 pressPosition{0, 0};  // where the pointer went down
    Vec2 delta{0, 0};          // since the previous event
    GameObject* pressed = nullptr;   // the object that took the down (or will take the click)
    GameObject* current = nullptr;   // the topmost hit object now
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Sent on release when down and up landed on the same element.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Sent on every pointer move while down, to the element that took the down.
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

}  // namespace engine::ui
