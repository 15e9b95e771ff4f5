/*
 * Pairs the controller, the animator and the concrete tools with string names in the engine's
 * ComponentRegistry. The string is the lookup key, so a renamed C++ class still answers to data
 * that uses the old name while its string here stays the same.
 */
#include "game/tools/ToolComponents.h"

#include "engine/prefab/ComponentRegistry.h"
#include "game/tools/FasteningTools.h"
#include "game/tools/SurfaceTools.h"
#include "game/tools/ToolAnimator.h"
#include "game/tools/ToolController.h"

namespace game {

void RegisterToolComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ToolController>("ToolController");
    ComponentRegistry::Register<ScrewDriver>("ScrewDriver");
    ComponentRegistry::Register<Crowbar>("Crowbar");
    ComponentRegistry::Register<Clamp>("Clamp");
    ComponentRegistry::Register<Brush>("Brush");
    ComponentRegistry::Register<RustRemover>("RustRemover");
    ComponentRegistry::Register<Polisher>("Polisher");
    ComponentRegistry::Register<SprayGun>("SprayGun");
    ComponentRegistry::Register<ToolAnimator>("ToolAnimator");
}

}  // namespace game
