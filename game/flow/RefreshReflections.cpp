#include "game/flow/RefreshReflections.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/flow/GameController.h"

namespace game {

void RefreshReflections::Start() {
    engine::World* world = gameObject()->GetWorld();
    // Right after launch the tier may not be decided yet: wait a little.
    if (world && world->time.time < kEarlyStart)
        Invoke("ChangeMaterial", kEarlyDelay, [this] { ChangeMaterial(); });
    else
        ChangeMaterial();
}

void RefreshReflections::ChangeMaterial() {
    if (!GameController::State().isChangeNoReflectionMaterial) return;
    engine::MeshRenderer* r = mRenderer.Get();
    if (r && noReflectionMat) r->SetSharedMaterial(noReflectionMat);
}

}  // namespace game
