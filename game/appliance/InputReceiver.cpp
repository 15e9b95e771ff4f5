/*
 * Turns engine pointer events into broadcast messages while the component is enabled. The nested
 * handler passes presses and releases to its owner, which records the state and position that
 * Update uses for dragging.
 */
#include "game/appliance/InputReceiver.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"

namespace game {

using engine::EventCenter;
using engine::Vec3;
using Msg = ConstantVar::Messenger;

InputReceiver::~InputReceiver() { Release(); }

void InputReceiver::Handler::OnPointerDown(engine::InputEvent& e) {
    if (e.consumed) return;
    owner->OnPointerDown(Vec3(e.position, 0));
}

void InputReceiver::Handler::OnPointerUp(engine::InputEvent& e) {
    // Tests the recorded press, not e.consumed: a consumed release still ends a drag, while a
    // release whose press was never accepted is ignored.
    if (!owner->isPointDown) return;
    owner->OnPointerUp(Vec3(e.position, 0));
}

void InputReceiver::OnEnable() {
    handler_.owner = this;
    input_ = &gameObject()->GetWorld()->GetSystem<engine::Input>();
    input_->AddHandler(&handler_, kPriority);
}

void InputReceiver::OnDisable() {
    // A finger that was down when the receiver went away is let go.
    if (isPointDown) OnPointerUp(position_);
    Release();
}

// Clearing input_ makes this repeatable, since both OnDisable and the destructor call it.
void InputReceiver::Release() {
    if (input_) input_->RemoveHandler(&handler_);
    input_ = nullptr;
}

void InputReceiver::OnPointerDown(const Vec3& pos) {
    isPointDown = true;
    position_ = pos;
    EventCenter::Broadcast(Msg::OnPointDown, pos);
}

void InputReceiver::OnPointerUp(const Vec3& pos) {
    isPointDown = false;
    position_ = pos;
    EventCenter::Broadcast(Msg::OnPointUp, pos);
}

void InputReceiver::Update() {
    if (!isPointDown) return;
    // Refreshes the position each frame, so a release forced by OnDisable reports the latest one.
    if (input_) position_ = Vec3(input_->PointerPosition(), 0);
    EventCenter::Broadcast(Msg::OnDrag, position_);
}

}  // namespace game
