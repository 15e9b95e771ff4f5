#pragma once
// Catalogue records: one per table row, bound to the table's columns by field
// name. Derived values are parsed from text columns on first use and cached.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "game/data/PartType.h"

namespace game {

struct ToolData {
    int id = 0;
    std::string path;      // tool model; its root carries the tool component
    std::string skinPath;  // folder prefix of this tool's skin models
    static void DeclareFields(engine::reflect::RecordBuilder<ToolData>& f);
};

struct ToolSkinData {
    int id = 0;
    int toolID = 0;
    std::string prefabName;  // appended to the tool's skinPath
    int posIndex = 0;        // order within the tool's skin list
    static void DeclareFields(engine::reflect::RecordBuilder<ToolSkinData>& f);
};

struct ApplianceData {
    int id = 0;
    std::string prefabPath;  // model whose root carries the appliance Group
    static void DeclareFields(engine::reflect::RecordBuilder<ApplianceData>& f);
};

struct LevelPartData {
    enum class DepthPartType {
        depth_part01 = 0,
        depth_part02,
        depth_part03,
        depth_part04,
        depth_part05,
        depth_part06,
        depth_part07,
        depth_part08,
        depth_part09,
        depth_part10,
        depth_part11,
        depth_part12,
        depth_part13,
    };

    int levelPart = 0;
    int applianceID = 0;
    // Repair stage of each part slot: 0 or less is not broken.
    int depth_part01 = 0, depth_part02 = 0, depth_part03 = 0, depth_part04 = 0, depth_part05 = 0,
        depth_part06 = 0, depth_part07 = 0, depth_part08 = 0, depth_part09 = 0, depth_part10 = 0,
        depth_part11 = 0, depth_part12 = 0, depth_part13 = 0;
    char random = '\0';  // "+": drawn for random levels

    // Depth of part index 0..12; 0 with a warning for any other index.
    int GetDepth(int index) const;
    bool IsRandom() const { return random == '+'; }
    static int GetEndPart() { return kPartTypeCount - 1; }
    static void DeclareFields(engine::reflect::RecordBuilder<LevelPartData>& f);
};

struct LevelData {
    int level = 0;
    std::string levelPart;   // level part ids in play order, "/"-separated
    std::string guideParts;  // per level part index "/", entries "#": 1-based part numbers
    std::string guideCaps;   // same layout: fastener ids

    int GetLevelPartCount();
    // Entry part (0-based) of levelPart; 0 with a log line when out of range.
    int GetLevelPart(int part);
    const std::vector<int>& GetLevelPartArr();
    // Tutorial parts / fasteners of level part index levelPart; null when none.
    const std::vector<PartType>* GetGuideParts(int levelPart);
    const std::vector<int>* GetGuideCaps(int levelPart);

    std::vector<int> levelPartArr;
    std::vector<std::vector<PartType>> guidePartsList;
    bool isInitGuideParts = false;
    std::vector<std::vector<int>> guideCapsList;
    bool isInitGuideCaps = false;

    static void DeclareFields(engine::reflect::RecordBuilder<LevelData>& f);
};

struct SceneItemData {
    int id = 0;
    int type = 0;            // its SceneItemType id
    std::string prefabName;  // appended to the type's folderPath
    static void DeclareFields(engine::reflect::RecordBuilder<SceneItemData>& f);
};

struct SceneItemType {
    struct TransData {
        engine::Vec3 pos{0, 0, 0};
        engine::Vec3 eul{0, 0, 0};
        engine::Vec3 scale{0, 0, 0};
    };

    int id = 0;
    std::string folderPath;
    float cameraEulY = 0;  // kept for the designers; nothing reads it
    std::string cameraPos;    // "x/y/z"
    std::string cameraEul;    // "x/y/z", degrees
    std::string effectTrans;  // "pos#eul#scale", each "x/y/z"

    const engine::Vec3& GetCameraPos();
    const engine::Vec3& GetCameraEul();
    const TransData& GetEffectTrans();

    engine::Vec3 _cameraPos{0, 0, 0};
    engine::Vec3 _cameraEul{0, 0, 0};
    TransData _effectTrans;
    bool isInit = false;

    static void DeclareFields(engine::reflect::RecordBuilder<SceneItemType>& f);

private:
    void Init();
};

struct Upgrade {
    int level = 0;
    std::string id;  // scene item ids, "/"-separated
    int spend = 0;

    // Parsed ids; null when id is empty.
    const std::vector<int>* GetIds();

    std::optional<std::vector<int>> ids;
    bool isInit = false;
    static void DeclareFields(engine::reflect::RecordBuilder<Upgrade>& f);
};

struct BonusLevel {
    int level = 0;
    int levelPart = 0;
    static void DeclareFields(engine::reflect::RecordBuilder<BonusLevel>& f);
};

struct UpgradeTest {
    int level = 0;
    std::string type1, type2, type3;  // scene item ids, "-" or "/" separated
    int spend = 0;

    // type1Arr..type3Arr for type 1..3; null for any other type.
    const std::vector<int>* GetTypeId(int type);

    std::array<char, 2> sep{'-', '/'};
    std::vector<int> type1Arr, type2Arr, type3Arr;
    bool isInit = false;
    static void DeclareFields(engine::reflect::RecordBuilder<UpgradeTest>& f);

private:
    void Init();
};

// Splits at any of the separators, keeping empty pieces.
std::vector<std::string> SplitText(const std::string& text, std::string_view separators);
// Parses a whole piece as an int (surrounding blanks allowed).
bool ParseInt(std::string_view text, int& out);

}  // namespace game

RB_ENUM_NAMES(game::LevelPartData::DepthPartType,
              {"depth_part01", game::LevelPartData::DepthPartType::depth_part01},
              {"depth_part02", game::LevelPartData::DepthPartType::depth_part02},
              {"depth_part03", game::LevelPartData::DepthPartType::depth_part03},
              {"depth_part04", game::LevelPartData::DepthPartType::depth_part04},
              {"depth_part05", game::LevelPartData::DepthPartType::depth_part05},
              {"depth_part06", game::LevelPartData::DepthPartType::depth_part06},
              {"depth_part07", game::LevelPartData::DepthPartType::depth_part07},
              {"depth_part08", game::LevelPartData::DepthPartType::depth_part08},
              {"depth_part09", game::LevelPartData::DepthPartType::depth_part09},
              {"depth_part10", game::LevelPartData::DepthPartType::depth_part10},
              {"depth_part11", game::LevelPartData::DepthPartType::depth_part11},
              {"depth_part12", game::LevelPartData::DepthPartType::depth_part12},
              {"depth_part13", game::LevelPartData::DepthPartType::depth_part13})
