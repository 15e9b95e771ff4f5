#pragma once
// Small helpers shared by the whole game: layers, transforms and the game-flow log.
#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

struct UtilityTool {
    // Sets the layer of the object and, when asked, of every descendant (depth first).
    static void SetLayer(engine::GameObject* object, int layer, bool includeChildren);
    // Writes the info line "QZRLOG : " + text.
    static void Log(std::string_view text);
    // Local position zero, rotation identity, scale one.
    static void ResetTransform(engine::Transform* transform);
    // Developer-only lines: written on the desktop, compiled out of device builds.
    static void Log_Editor(std::string_view text);
    static void LogWarning_Editor(std::string_view text);
    static void LogError_Editor(std::string_view text);

    static constexpr std::string_view kLogPrefix = "QZRLOG : ";
};

}  // namespace game
