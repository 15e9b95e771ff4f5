/*
 * Runs the table check over two content folders: the shipped one must give no problem, and a
 * temporary copy with seeded faults must give an exact list of messages. Each test points the
 * shared content root at its folder, collects the problems as text through one helper, and puts
 * the root back to "content" at the end, because the setting outlives the test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace {
std::vector<std::string> Lines(const std::vector<game::TableProblem>& problems, const std::string& strip) {
    std::vector<std::string> out;
    for (auto& p : problems) {
        std::string s = p.ToString();
        // Searching backwards from position 0 can match only at the start, so a line without the
        // prefix passes through whole, and an empty prefix cuts nothing.
        if (s.rfind(strip, 0) == 0) s = s.substr(strip.size());
        out.push_back(s);
    }
    return out;
}

TEST(ContentCheck, ShippedTablesHaveNoProblems) {
    engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    engine::LogCapture quiet;
    auto problems = game::CheckTables();
    EXPECT_EQ(Lines(problems, ""), std::vector<std::string>{});
    engine::Resources::SetContentRoot("content");
}

TEST(ContentCheck, SeededFaultsAreReportedWithTheirPlaces) {
    rbtest::TempDir dir;
    // All shipped tables are copied first and a few then replaced, so the others stay as shipped.
    // Tools.csv is one of these, which is why tools 2 to 7 turn up below once the only valid skin
    // left belongs to tool 1.
    std::filesystem::copy(std::string(RB_SOURCE_DIR) + "/content/DataTable", dir.Path() / "DataTable",
                          std::filesystem::copy_options::recursive);
    // Rows count from the top of the file, note and header included, so the unknown tool 9 stands
    // on row 4.
    rbtest::WriteFile(dir.Path() / "DataTable/ToolSkin.csv", "note\n*,id,toolID,prefabName,posIndex,skinId\n*,101,1,Skin01,0,\n*,102,9,S,1\n");
    // Level 1 names a level part that does not exist, has three guide groups for two level parts,
    // and uses part number 14. Level 3 then follows level 1 directly and appears twice.
    rbtest::WriteFile(dir.Path() / "DataTable/Level B.csv",
              "*,level,levelPart,guideParts,guideCaps\n*,1,4001/4099,1#14/2/3,\n*,3,4002,,\n*,3,4003,,\n");
    rbtest::WriteFile(dir.Path() / "DataTable/LevelPart.csv",
              "*,levelPart,applianceID,depth_part01,random\n*,4001,4,1,\n*,4002,4,0,\n*,5003,4,x,\n");
    rbtest::WriteFile(dir.Path() / "DataTable/Level.csv", "*,level,levelPart\n*,1,4001\n");
    // The seeded level parts are all the microwave's: only it is catalogued, however many appliances ship.
    rbtest::WriteFile(dir.Path() / "DataTable/Appliance.csv", "note\n*,id,prefabPath\n*,4,Appliance/Microwave\n");
    std::filesystem::remove(dir.Path() / "DataTable/BonusLevel.csv");
    engine::Resources::SetContentRoot(dir.Path().string());
    engine::LogCapture quiet;
    game::ContentCheckOptions options;
    // Only one path is refused, so just one "no model" line is expected.
    options.modelExists = [](std::string_view path) { return path != "Tool/Clamp"; };
    auto lines = Lines(game::CheckTables(options), dir.Path().string() + "/");
    // Order counts as well as text: faults met while loading come first, then the checks table by
    // table. A row dropped as a duplicate still has its level part looked up, hence the line about
    // 4003.
    std::vector<std::string> expected{
        "DataTable/ToolSkin.csv: row 2, column skinId: names no field of ToolSkinData; column ignored",
        "DataTable/LevelPart.csv: row 4, column depth_part01: \"x\" is not a valid int; field cleared",
        "DataTable/BonusLevel: table file is missing",
        "DataTable/ToolSkin.csv: row 4, column toolID: no tool 9",
        "DataTable/Tools.csv: row 5, column id: tool 2 has no skin",
        "DataTable/Tools.csv: row 6, column path: no model at \"Tool/Clamp\"",
        "DataTable/Tools.csv: row 6, column id: tool 3 has no skin",
        "DataTable/Tools.csv: row 7, column id: tool 4 has no skin",
        "DataTable/Tools.csv: row 8, column id: tool 5 has no skin",
        "DataTable/Tools.csv: row 9, column id: tool 6 has no skin",
        "DataTable/Tools.csv: row 10, column id: tool 7 has no skin",
        "DataTable/LevelPart.csv: row 3: level part breaks no part",
        "DataTable/LevelPart.csv: row 4, column levelPart: level part 5003 lies outside its appliance's ids 4000-4999",
        "DataTable/LevelPart.csv: row 4: level part breaks no part",
        "DataTable/Appliance.csv: row 3, column id: appliance 4 has no level part marked \"+\" for random levels",
        "DataTable/Level B.csv: row 4, column level: duplicate key 3 (first on row 3); this row is ignored",
        "DataTable/Level B.csv: row 3, column level: levels must run 1, 2, 3... in file order; expected 2, found 3",
        "DataTable/Level B.csv: row 2, column levelPart: no level part 4099",
        "DataTable/Level B.csv: row 4, column levelPart: no level part 4003",
        "DataTable/Level B.csv: row 2, column guideParts: 3 groups for 2 level parts",
        "DataTable/Level B.csv: row 2, column guideParts: part number 14 is not 1 to 13",
    };

    EXPECT_EQ(lines, expected);
    engine::Resources::SetContentRoot("content");
}
}  // namespace
