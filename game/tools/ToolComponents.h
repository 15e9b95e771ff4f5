#pragma once
// Registers the tools' components by name, for prefabs and dumps.
namespace game {

void RegisterToolComponents();

}  // namespace game
