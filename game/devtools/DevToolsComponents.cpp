/*
 * Makes TestController available to prefabs under its name; call it before loading prefabs that
 * use it.
 */
#include "game/devtools/DevToolsComponents.h"

#include "engine/prefab/ComponentRegistry.h"
#include "game/devtools/TestController.h"

namespace game {

void RegisterDevToolsComponents() { engine::ComponentRegistry::Register<TestController>("TestController"); }

}  // namespace game
