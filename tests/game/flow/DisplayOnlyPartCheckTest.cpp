// A level part that breaks a display-only polishing view can never be
// completed: the content check reports it at the level part's row; the same
// model broken elsewhere, or another appliance's rows, pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "engine/resources/Resources.h"
#include "game/flow/DisplayOnlyPartCheck.h"
#include "game/flow/StartScene.h"

namespace {

const char* kModel = R"({
 "name": "Fridge",
 "children": [
  {"name": "DoorView", "components": [{"type": "PolishingPaintInGraphics", "fields": {"partType": "Part04"}}]},
  {"name": "Grille", "components": [{"type": "ClearDust", "fields": {"partType": "Part03"}}]}
 ]
})";

const char* kLevelParts =
    "*,levelPart,applianceID,depth_part01,depth_part02,depth_part03,depth_part04\n"
    "*,6001,6,,,1,\n"      // the grille only
    "*,6002,6,,,1,2\n"     // breaks the view
    "*,7002,7,,,,1\n";     // another appliance's slot 4

TEST(DisplayOnlyPartCheck, ReportsTheLevelPartThatBreaksADisplayOnlyView) {
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    auto model = engine::Prefab::Parse(kModel, "Fridge.json", "Appliance/Fridge");
    ASSERT_NE(model, nullptr);
    const auto rows = game::DataReader::LoadRowsFromText<game::LevelPartData>(kLevelParts, "LevelPart.csv");
    ASSERT_EQ(rows.records.size(), 3u);

    std::vector<game::TableProblem> out;
    game::CheckDisplayOnlyParts(6, *model, rows, "LevelPart.csv", out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].file, "LevelPart.csv");
    EXPECT_EQ(out[0].line, rows.lines[1]);
    EXPECT_EQ(out[0].column, "depth_part04");
    EXPECT_NE(out[0].message.find("6002"), std::string::npos) << out[0].message;
    EXPECT_NE(out[0].message.find("DoorView"), std::string::npos) << out[0].message;
    EXPECT_NE(out[0].message.find("never finishes"), std::string::npos) << out[0].message;

    out.clear();
    game::CheckDisplayOnlyParts(5, *model, rows, "LevelPart.csv", out);
    EXPECT_TRUE(out.empty()) << "no rows of appliance 5";
}

// The shipped content has no level part that breaks one.
TEST(DisplayOnlyPartCheck, TheShippedContentPasses) {
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    for (const game::TableProblem& p : game::CheckDisplayOnlyParts()) ADD_FAILURE() << p.ToString();
    engine::Resources::SetContentRoot("content");
}

}  // namespace
