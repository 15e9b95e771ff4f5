#pragma once
// The interface of the start scene: the canvas for every screen's layout,
// the common overlay and the screen manager, wired to the scene services
// that exist; and the game scene's workshop room, built over several frames
// behind the loading bar.
namespace engine {
class World;
class GameObject;
}

namespace game {

struct ScreenScene {
    // The main camera with its game and scene views.
    static void BuildCameras(engine::World& world);
    // The canvas, the overlay and the manager, which lays each screen out on
    // first use or in a frame after the first. Returns the canvas object.
    static engine::GameObject* Build(engine::World& world);
    // Connects the screens to the main camera, sound manager and other services present in the world.
    static void WireServices(engine::World& world);
    // Sets LoadingUI's loader to build the workshop room over frames.
    static void InstallGameSceneLoader(engine::World& world);
};

}  // namespace game
