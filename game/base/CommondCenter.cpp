/*
 * Ties one Commond to the static event broadcaster. The object's address serves as the owner tag
 * of its four subscriptions, so RemoveListener has to be given the same pointer that AddListener
 * got. The handlers capture that raw pointer, so a Commond must be unsubscribed before it is
 * destroyed.
 */
#include "game/base/CommondCenter.h"

#include <functional>

#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"

namespace game {

using engine::EventCenter;
using engine::Vec3;
using Msg = ConstantVar::Messenger;

void CommondCenter::AddListener(Commond* commond) {
    if (!commond) return;
    const void* owner = commond;
    EventCenter::AddListener<Vec3>(Msg::OnPointDown, owner, std::function<void(Vec3)>([commond](Vec3 p) { commond->OnPointDown(p); }));
    EventCenter::AddListener<Vec3>(Msg::OnPointUp, owner, std::function<void(Vec3)>([commond](Vec3 p) { commond->OnPointUp(p); }));
    EventCenter::AddListener<Vec3>(Msg::OnDrag, owner, std::function<void(Vec3)>([commond](Vec3 p) { commond->OnDrag(p); }));
    EventCenter::AddListener(Msg::OnUpdate, owner, [commond] { commond->OnUpdate(); });
}

void CommondCenter::RemoveListener(Commond* commond) {
    if (!commond) return;
    const void* owner = commond;
    EventCenter::RemoveListener(Msg::OnPointDown, owner);
    EventCenter::RemoveListener(Msg::OnPointUp, owner);
    EventCenter::RemoveListener(Msg::OnDrag, owner);
    EventCenter::RemoveListener(Msg::OnUpdate, owner);
}

// Counting one event stands for all four, because AddListener and RemoveListener here treat them
// as a set.
int CommondCenter::SubscriptionCount(const Commond* commond) {
    return EventCenter::ListenerCount(Msg::OnUpdate, static_cast<const void*>(commond));
}

}  // namespace game
