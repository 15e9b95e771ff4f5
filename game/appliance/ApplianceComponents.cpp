/*
 * Binds each appliance component class to the name by which prefabs and dumps refer to it.
 * RegisterApplianceComponents has to run before a prefab that uses one of these names is loaded.
 */
#include "game/appliance/ApplianceComponents.h"

#include "engine/prefab/ComponentRegistry.h"
#include "game/appliance/AriConditioner.h"
#include "game/appliance/Audio.h"
#include "game/appliance/CommondController.h"
#include "game/appliance/Group.h"
#include "game/appliance/InputReceiver.h"
#include "game/appliance/MicrowaveOven.h"
#include "game/appliance/MirrorActive.h"
#include "game/appliance/TVSuccessColorScreen.h"
#include "game/appliance/Televison.h"
#include "game/appliance/Refrigerator.h"
#include "game/appliance/WashingMachine.h"

namespace game {

// The strings are the link to stored data, so a class can be renamed freely as long as its string
// stays the same. A new appliance component needs its own line here.
void RegisterApplianceComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<Group>("Group");
    ComponentRegistry::Register<CommondController>("CommondController");
    // Controller has no header of its own; it is declared beside CommondController.
    ComponentRegistry::Register<Controller>("Controller");
    ComponentRegistry::Register<InputReceiver>("InputReceiver");
    ComponentRegistry::Register<MicrowaveOven>("MicrowaveOven");
    ComponentRegistry::Register<MirrorActive>("MirrorActive");
    ComponentRegistry::Register<AriConditioner>("AriConditioner");
    ComponentRegistry::Register<Televison>("Televison");
    ComponentRegistry::Register<TVSuccessColorScreen>("TVSuccessColorScreen");
    ComponentRegistry::Register<WashingMachine>("WashingMachine");
    ComponentRegistry::Register<Refrigerator>("Refrigerator");
    ComponentRegistry::Register<Audio>("Audio");
}

}  // namespace game
