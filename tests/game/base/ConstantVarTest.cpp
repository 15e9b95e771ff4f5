/*
 * Pins the exact text of the saved-value keys, and the screen ratios that are read from the
 * current world's size.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/base/ConstantVar.h"

namespace {
using game::SavedKeys;

TEST(ConstantVar, KeysBuiltFromPrefixAndNumber) {
    // Separators differ from key to key: a dash, " : " or nothing at all. A saved value is found
    // only under the very same text, so a changed separator would lose it.
    const std::pair<std::string, std::string> cases[] = {
        {SavedKeys::ToolSkinSelected(3), "ToolSkinData-3"},
        {SavedKeys::ToolSkinUnlocked(3, 12), "ToolSkinData-3-12"},
        {SavedKeys::PaintColor(5), "PaintColorData : 5"},
        {SavedKeys::UpgradeLevel(0), "UpgradeLevelData-0"},
        {SavedKeys::UpgradeBtnState(2), "UpgradeBtnState2"},
        {SavedKeys::ApplicationColor(40), "ApplicationColorData40"},
    };
    for (auto& [got, want] : cases) EXPECT_EQ(got, want);
    EXPECT_TRUE(SavedKeys::IsOn(SavedKeys::On));
    EXPECT_FALSE(SavedKeys::IsOn(SavedKeys::Off));
    EXPECT_FALSE(SavedKeys::IsOn(0));
}

TEST(ConstantVar, ScreenRatiosAgainstTheReferenceScreen) {
    engine::World world;
    world.screenWidth = 1440;
    world.screenHeight = 2560;
    EXPECT_FLOAT_EQ(game::ScreenData::GetScreenWidthRadio(), 0.5f);
    EXPECT_FLOAT_EQ(game::ScreenData::GetScreenHeightRadio(), 0.5f);
    // The new width shows in the very next call, so the ratio is worked out per call and not kept.
    world.screenWidth = 0;
    EXPECT_FLOAT_EQ(game::ScreenData::GetScreenWidthRadio(), 1.0f) << "an unsized screen reads as the reference";
}
}  // namespace
