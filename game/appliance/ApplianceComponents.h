#pragma once
// Registers the appliance module's components by name, for prefabs and dumps.
namespace game {

void RegisterApplianceComponents();

}  // namespace game
