#pragma once

namespace game {

// Registers the developer tools' components for prefabs (the switch record).
void RegisterDevToolsComponents();

}  // namespace game
