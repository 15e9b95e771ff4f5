// Registers every component type that content may name, so the modes that
// only read content (--check-content, --dump) know the game's components too.
#include "app/ContentTypes.h"

#include "engine/prefab/RenderSections.h"
#include "game/flow/StartScene.h"

namespace app {

void RegisterContentTypes() {
    engine::RegisterEngineComponents();
    engine::RegisterRenderSections();
    game::RegisterGameComponents();
}

}  // namespace app
