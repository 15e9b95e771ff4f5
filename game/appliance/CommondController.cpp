/*
 * Turns each Update call into one OnUpdate broadcast and holds no state.
 */
#include "game/appliance/CommondController.h"

#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"

namespace game {

void CommondController::Update() { engine::EventCenter::Broadcast(ConstantVar::Messenger::OnUpdate); }

}  // namespace game
