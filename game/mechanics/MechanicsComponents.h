#pragma once
// Registers the part kinds by name, for prefabs and dumps.
namespace game {

void RegisterMechanicsComponents();

}  // namespace game
