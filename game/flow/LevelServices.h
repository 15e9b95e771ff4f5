#pragma once
// The in-level services that parts and tools rely on, beside the scene's main
// camera: the front-layer camera, touch routing, the tool controller, effects,
// sense and the HUD slice under the screen manager.
namespace engine {
class World;
}

namespace game {

class ToolController;

struct LevelServices {
    // The eight paint swatches of the store and the HUD, and the polish texture every paint canvas copies.
    static void AddPaintSwatches(ToolController& tools);
    // The store pictures of the screwdriver skins.
    static void AddSkinIcons(ToolController& tools);
    // Call after the main camera and the screen manager exist.
    static void Build(engine::World& world);
};

}  // namespace game
