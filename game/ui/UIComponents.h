#pragma once
// Registers the screens, the overlay, the fitting components and the engine's
// UI components for prefabs.
namespace game {
void RegisterUIComponents();
}
