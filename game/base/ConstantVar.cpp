/*
 * Builds the numbered saved-settings keys and the scale factors from the reference screen to the
 * current one. Keys are put together afresh on each call. Their separators differ by kind and are
 * part of the saved format, so changing one would leave values already saved under the old key
 * unread.
 */
#include "game/base/ConstantVar.h"

#include "engine/core/World.h"

namespace game {

std::string SavedKeys::ApplicationColor(int applianceId) {
    return ConstantVar::Prefs::ApplicationColorData + std::to_string(applianceId);
}
std::string SavedKeys::ToolSkinSelected(int toolId) {
    return std::string(ConstantVar::Prefs::ToolSkinData) + "-" + std::to_string(toolId);
}
std::string SavedKeys::ToolSkinUnlocked(int toolId, int skinId) {
    // Extends the selected-skin key: tool 1 with skin 3 gives "ToolSkinData-1-3".
    return ToolSkinSelected(toolId) + "-" + std::to_string(skinId);
}
std::string SavedKeys::PaintColor(int colorIndex) {
    return std::string(ConstantVar::Prefs::PaintColorData) + " : " + std::to_string(colorIndex);
}
std::string SavedKeys::UpgradeLevel(int upgradeType) {
    return std::string(ConstantVar::Prefs::UpgradeLevelData) + "-" + std::to_string(upgradeType);
}
std::string SavedKeys::UpgradeBtnState(int upgradeType) {
    return ConstantVar::Prefs::UpgradeBtnState + std::to_string(upgradeType);
}

namespace {
// A world without a sized screen (or none at all) reads as the reference screen.
float Ratio(float reference, int pixels) { return pixels > 0 ? reference / static_cast<float>(pixels) : 1.0f; }
}  // namespace

// A screen 1440 pixels wide gives 720 / 1440 = 0.5.
float ScreenData::GetScreenWidthRadio() {
    engine::World* w = engine::World::CurrentOrNull();
    return Ratio(ConstantVar::Screen::Width, w ? w->screenWidth : 0);
}
float ScreenData::GetScreenHeightRadio() {
    engine::World* w = engine::World::CurrentOrNull();
    return Ratio(ConstantVar::Screen::Height, w ? w->screenHeight : 0);
}

}  // namespace game
