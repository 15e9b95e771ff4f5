#pragma once
// Registers the scene presentation components by name, for prefabs and dumps.
namespace game {

void RegisterPresentationComponents();

}  // namespace game
