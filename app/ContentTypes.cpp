// Registers every component type that content may name, so the modes that
// only read content (--check-content, --dump) know the game's components too.
#include "app/ContentTypes.h"

#include "engine/prefab/RenderSections.h"
#include "game/appliance/ApplianceComponents.h"
#include "game/devtools/DevToolsComponents.h"
#include "game/mechanics/MechanicsComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/tools/ToolComponents.h"
#include "game/ui/UIComponents.h"

namespace app {

void RegisterContentTypes() {
    engine::RegisterEngineComponents();
    engine::RegisterRenderSections();
    // Each game module that authors components in prefabs adds its registration here.
    game::RegisterApplianceComponents();
    game::RegisterPresentationComponents();
    game::RegisterToolComponents();
    game::RegisterMechanicsComponents();
    game::RegisterUIComponents();
    game::RegisterDevToolsComponents();
}

}  // namespace app
