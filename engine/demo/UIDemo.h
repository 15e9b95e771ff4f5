#pragma once
// A sample screen for the engine demo and screenshots: a panel with a title,
// a coin counter, a radial and a horizontal progress bar, buttons, a toggle,
// a grid of part icons and a particle burst, on a 720 x 1280 canvas.
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {
// Builds the screen in the world and returns its canvas object. Tapping
// "Play" fills the bar by a tenth and bursts coins.
GameObject* BuildUIDemo(World& world);
}  // namespace engine::ui
