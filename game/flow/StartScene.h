#pragma once
// The start scene's scene-wide objects: the native bridge, the ad controller
// with analytics, the directional light and the start-up controller, which
// decides the quality tier and starts the game.
namespace engine {
class World;
}

namespace game {

struct StartScene {
    static void Build(engine::World& world);
};

// Registers every game module's components by name, for prefabs and dumps.
void RegisterGameComponents();

}  // namespace game
