/*
 * An object survives if at least one of its DontDestroy components marked itself in Awake; null
 * never does.
 */
#include "game/flow/DontDestroy.h"

#include "engine/core/GameObject.h"

namespace game {

bool DontDestroy::SurvivesSceneChange(const engine::GameObject* object) {
    if (!object) return false;
    for (const DontDestroy* d : object->GetComponents<DontDestroy>())
        if (d->marked_) return true;
    return false;
}

}  // namespace game
