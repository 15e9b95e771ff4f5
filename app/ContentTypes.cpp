// Wires content loading to the game: component types by name for prefabs,
// and the game's model loader onto prefab instantiation.
#include "app/ContentTypes.h"

#include "app/Modes.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "game/flow/ResourcesTool.h"

namespace app {

void RegisterContentTypes() {
    engine::RegisterEngineComponents();
    engine::RegisterRenderSections();
    // Game modules add their component registration calls here.
    game::ResourcesTool::SetModelLoader(
        [](std::string_view path) -> engine::GameObject* { return engine::Prefab::Instantiate(path); });
}

namespace {
const StartupRegistration kContentTypes{[](engine::World&, const Options&) { RegisterContentTypes(); }};
}  // namespace

}  // namespace app
