// The content check against the appliances' models: a level part that breaks
// a slot its model has no part in, or a part with no icon kind or no HUD
// picture for its kind, is reported at its row; the shipped content passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "engine/resources/Resources.h"
#include "game/flow/ApplianceModelCheck.h"
#include "game/flow/StartScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace modelcheck {

const char* kModel = R"({
 "name": "Fridge",
 "children": [
  {"name": "Grille", "components": [{"type": "ClearDust", "fields": {"partType": "Part03", "currPartIconType": "brush"}}]},
  {"name": "Door", "components": [{"type": "RepairShape", "fields": {"partType": "Part04"}}]},
  {"name": "Compressor", "components": [{"type": "DragDisplaceItem", "fields": {"partType": "Part02", "currPartIconType": "compressor"}}]}
 ]
})";

const char* kHud = R"({
 "name": "GameUI",
 "components": [{"type": "GameUI", "fields": {"partIconDataArr": [
   {"type": "brush", "enableSprite": "UI/Icon_brush_Enable", "disableSprite": "UI/Icon_brush_Disable"}]}}]
})";

const char* kLevelParts =
    "*,levelPart,applianceID,depth_part01,depth_part02,depth_part03,depth_part04,depth_part05\n"
    "*,6001,6,,,1,,\n"     // the grille: sound
    "*,6002,6,,,1,,2\n"    // Part05: the model has no such part
    "*,6003,6,,,,1,\n"     // the door: no icon kind
    "*,6004,6,,1,,,\n"     // the compressor: the HUD has no picture for its kind
    "*,7002,7,,,,,1\n";    // another appliance's slot 5

struct Content : ::testing::Test {
    void SetUp() override {
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    }
    void TearDown() override { engine::Resources::SetContentRoot("content"); }
};

TEST_F(Content, ABrokenPartTheModelDoesNotHaveIsReportedAtItsRow) {
    auto model = engine::Prefab::Parse(kModel, "Fridge.json", "Appliance/Fridge");
    auto hud = engine::Prefab::Parse(kHud, "GameUI.json", "Screen/GameUI");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(hud, nullptr);
    const auto rows = game::DataReader::LoadRowsFromText<game::LevelPartData>(kLevelParts, "LevelPart.csv");
    ASSERT_EQ(rows.records.size(), 5u);

    std::vector<game::TableProblem> out;
    game::CheckBrokenPartsInModel(6, "Appliance/Fridge", *model, rows, "LevelPart.csv", hud.get(), out);
    ASSERT_EQ(out.size(), 3u) << testing::PrintToString(out.size());
    EXPECT_EQ(out[0].file, "LevelPart.csv");
    EXPECT_EQ(out[0].line, rows.lines[1]);
    EXPECT_EQ(out[0].column, "depth_part05");
    EXPECT_NE(out[0].message.find("level part 6002 breaks Part05, but Appliance/Fridge has no part in that slot"),
              std::string::npos)
        << out[0].message;
    EXPECT_EQ(out[1].line, rows.lines[2]);
    EXPECT_EQ(out[1].column, "depth_part04");
    EXPECT_NE(out[1].message.find("'Door'"), std::string::npos) << out[1].message;
    EXPECT_NE(out[1].message.find("no part icon kind"), std::string::npos) << out[1].message;
    EXPECT_EQ(out[2].column, "partIconDataArr");
    EXPECT_NE(out[2].message.find("compressor"), std::string::npos) << out[2].message;

    out.clear();
    game::CheckBrokenPartsInModel(5, "Appliance/Fridge", *model, rows, "LevelPart.csv", hud.get(), out);
    EXPECT_TRUE(out.empty()) << "no rows of appliance 5";
}

// Every shipped appliance: its level parts break parts its model has, with
// icons, and it is in the preview list and has unlock pictures.
TEST_F(Content, TheShippedContentPasses) {
    for (const game::TableProblem& p : game::CheckApplianceModels()) ADD_FAILURE() << p.ToString();
}

}  // namespace modelcheck

namespace modelcheck {

// An appliance the preview list or the unlock pictures leave out is reported
// at the screen that lacks it, naming the appliance and its table row.
TEST_F(Content, AnApplianceMissingFromThePreviewListIsReported) {
    rbtest::TempDir dir;
    rbtest::WriteFile(dir.Path() / "DataTable/Appliance.csv", "*,id,prefabPath\n*,4,Appliance/Oven\n*,7,Appliance/Oven\n");
    rbtest::WriteFile(dir.Path() / "DataTable/LevelPart.csv",
                      "*,levelPart,applianceID,depth_part03\n*,4001,4,1\n*,7001,7,1\n");
    rbtest::WriteFile(dir.Path() / "Appliance/Oven.json",
                      R"({"name": "Oven", "children": [{"name": "Grille", "components": [
                          {"type": "ClearDust", "fields": {"partType": "Part03", "currPartIconType": "brush"}}]}]})");
    rbtest::WriteFile(dir.Path() / "Scene/UI3DItem.json",
                      R"({"name": "UI3DItemController", "components": [{"type": "UI3DItemController", "fields": {
                          "applianceFits": [{"applianceID": 4, "position": [0, -0.6, 1.9], "scale": 1}]}}]})");
    rbtest::WriteFile(dir.Path() / "Screen/SuccessUI_LevelPart.json",
                      R"({"name": "SuccessUI_LevelPart", "components": [{"type": "SuccessUI_LevelPart", "fields": {
                          "applianceItemDataList": [{"applianceID": 4, "applianceBgSprite": "UI/Appliance_4",
                                                     "applianceItemSprite": "UI/Appliance_4"}]}}]})");
    engine::Resources::SetContentRoot(dir.Path().string());
    std::vector<std::string> lines;
    for (const game::TableProblem& p : game::CheckApplianceModels())
        if (p.message.find("appliance 7") != std::string::npos) lines.push_back(p.file + ": " + p.column + ": " + p.message);
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("UI3DItem.json: applianceFits: appliance 7 ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Appliance.csv row 3) is not in the preview list"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("SuccessUI_LevelPart.json: applianceItemDataList: appliance 7"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("has no unlock pictures"), std::string::npos) << lines[1];
}

}  // namespace modelcheck
