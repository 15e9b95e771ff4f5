/*
 * Moves an item through its phases and ties its touch subscription to them. OnStart and
 * OnStartClosed subscribe, OnOpened and OnFinished unsubscribe, and the subscribed_ flag keeps
 * repeated calls harmless.
 */
#include "game/appliance/ItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/schedule/Scheduler.h"
#include "engine/tween/Tweens.h"
#include "game/base/CommondCenter.h"

namespace game {

// Covers an item that is deleted without OnDestroy having run; otherwise this does nothing.
ItemBase::~ItemBase() { Unsubscribe(); }

void ItemBase::Init() {
    isFinish = false;
    isOpened = false;
}

void ItemBase::OnPointDown(const engine::Vec3& pos) { startMousePos = pos; }
void ItemBase::OnPointUp(const engine::Vec3&) {}
void ItemBase::OnDrag(const engine::Vec3&) {}

void ItemBase::OnStart() {
    isPart01 = true;
    isPart02 = false;
    Subscribe();
}

void ItemBase::OnOpened() {
    isPart01 = false;
    // Stays true through closing and finishing, until Init or ResetPhase clears it.
    isOpened = true;
    Unsubscribe();
}

void ItemBase::OnStartClosed() {
    isPart01 = false;
    isPart02 = true;
    Subscribe();
}

void ItemBase::OnFinished() {
    isPart01 = false;
    isPart02 = false;
    isFinish = true;
    Unsubscribe();
}

// Goes further than Init, which leaves the phase flags, success flags and subscription alone.
void ItemBase::ResetPhase() {
    Unsubscribe();
    isPart01 = false;
    isPart02 = false;
    isFinish = false;
    isOpened = false;
    isStartSuccess = false;
    isFinishSuccess = false;
}

void ItemBase::DoToolAppearAnima(engine::Transform* tool) {
    if (!tool) return;
    // Must be read before the scale is zeroed, as it is the tween's target: a tool at scale 2
    // drops to 0, then grows back to 2 in 0.35 seconds, overshooting slightly because of OutBack.
    engine::Vec3 scale = tool->LocalScale();
    tool->SetLocalScale(engine::Vec3(0));
    engine::tween::DOScale(tool, scale, 0.35f).SetEase(engine::tween::Ease::OutBack);
}

void ItemBase::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    CommondCenter::AddListener(this);
}

void ItemBase::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    CommondCenter::RemoveListener(this);
}

void ItemBase::OnDestroy() {
    // Nothing of a destroyed item may run later: handlers, delayed calls, routines, tweens.
    Unsubscribe();
    CancelInvoke();
    StopAllRoutines();
    if (gameObject()) engine::tween::Kill(transform());
}

}  // namespace game
