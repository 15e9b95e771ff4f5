/*
 * Binds record fields to table column names and unpacks the text columns that hold several values.
 * Unpacking waits until a getter first needs it, and the result is kept in the record, so those
 * getters are not const. Pieces go through SplitText to ParseInt or ParseFloat, which call
 * ConvertCell and so follow the same number rules as whole cells. A bad piece is logged and then
 * skipped or left at zero, and the rest of the text is still used.
 */
#include "game/data/Records.h"

#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "game/data/DataReader.h"
#include "game/base/UtilityTool.h"

namespace game {
using engine::reflect::RecordBuilder;

// Each character of separators splits on its own. Empty pieces are kept: "1//2" gives "1", "" and
// "2", and empty text gives one empty piece, so callers that do not want those must skip them.
std::vector<std::string> SplitText(const std::string& text, std::string_view separators) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = text.find_first_of(separators, from);
        if (at == std::string::npos) {
            out.push_back(text.substr(from));
            return out;
        }
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

// Reads into a long long first so the range can be tested: 3000000000 parses but is refused here.
// On failure out keeps its value.
bool ParseInt(std::string_view text, int& out) {
    long long v = 0;
    engine::reflect::TypeDesc const& t = engine::reflect::TypeOf<long long>();
    if (!ConvertCell(t, &v, text)) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

namespace {
bool ParseFloat(std::string_view text, float& out) { return ConvertCell(engine::reflect::TypeOf<float>(), &out, text); }

// "x/y/z" into a vector; missing or bad numbers stay 0 and are reported.
engine::Vec3 ParseVec3(const std::string& text, std::string_view what) {
    engine::Vec3 v{0, 0, 0};
    // Without this return, empty text would become one empty piece and log two warnings, one for
    // the count and one for the number.
    if (text.empty()) return v;
    auto parts = SplitText(text, "/");
    // A wrong count only warns: "1/2" still gives (1, 2, 0), and pieces after the third are not
    // read.
    if (parts.size() != 3) engine::Log::Warning("{}: \"{}\" should hold three numbers separated by \"/\"", what, text);
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        float f = 0;
        if (ParseFloat(parts[i], f))
            v[static_cast<int>(i)] = f;
        else
            engine::Log::Warning("{}: \"{}\" is not a number", what, parts[i]);
    }
    return v;
}
}  // namespace

// The quoted names are what the header cells must match. A column whose name is not declared is
// ignored by the reader, so a rename here needs the same rename in the table.
void ToolData::DeclareFields(RecordBuilder<ToolData>& f) {
    f.Field("id", &ToolData::id).Field("path", &ToolData::path).Field("skinPath", &ToolData::skinPath);
}

void ToolSkinData::DeclareFields(RecordBuilder<ToolSkinData>& f) {
    f.Field("id", &ToolSkinData::id).Field("toolID", &ToolSkinData::toolID);
    f.Field("prefabName", &ToolSkinData::prefabName).Field("posIndex", &ToolSkinData::posIndex);
}

void ApplianceData::DeclareFields(RecordBuilder<ApplianceData>& f) {
    f.Field("id", &ApplianceData::id).Field("prefabPath", &ApplianceData::prefabPath);
}

namespace {
// The order is the slot order: GetDepth indexes this array by slot, and DeclareFields pairs entry
// i with the i-th DepthPartType name.
constexpr std::array<int LevelPartData::*, kPartTypeCount> kDepthFields{
    &LevelPartData::depth_part01, &LevelPartData::depth_part02, &LevelPartData::depth_part03,
    &LevelPartData::depth_part04, &LevelPartData::depth_part05, &LevelPartData::depth_part06,
    &LevelPartData::depth_part07, &LevelPartData::depth_part08, &LevelPartData::depth_part09,
    &LevelPartData::depth_part10, &LevelPartData::depth_part11, &LevelPartData::depth_part12,
    &LevelPartData::depth_part13};
}

// A bad index gives 0 after the warning, which a caller cannot tell from a stored depth of 0.
int LevelPartData::GetDepth(int index) const {
    if (!IsPartSlot(index)) {
        engine::Log::Warning("DepthPartType have not : {}", index);
        return 0;
    }
    return this->*kDepthFields[static_cast<size_t>(index)];
}

void LevelPartData::DeclareFields(RecordBuilder<LevelPartData>& f) {
    f.Field("levelPart", &LevelPartData::levelPart).Field("applianceID", &LevelPartData::applianceID);
    // Names are taken by position, so DepthPartType must register at least kPartTypeCount names,
    // in the order of kDepthFields.
    const auto& names = engine::reflect::TypeOf<DepthPartType>().enumValues;
    for (size_t i = 0; i < kDepthFields.size(); ++i) f.Field(names[i].first, kDepthFields[i]);
    f.Field("random", &LevelPartData::random);
}

// Pieces that are not numbers, empty ones included, are left out, so positions count valid ids
// only: "3/x/5" gives {3, 5}. The returned reference points into this record.
const std::vector<int>& LevelData::GetLevelPartArr() {
    if (levelPartArr.empty() && !levelPart.empty()) {
        for (auto& piece : SplitText(levelPart, "/")) {
            int id = 0;
            if (ParseInt(piece, id))
                levelPartArr.push_back(id);
            else
                engine::Log::Warning("Level {}: levelPart piece \"{}\" is not a level part id; skipped", level, piece);
        }
    }
    return levelPartArr;
}

int LevelData::GetLevelPartCount() { return static_cast<int>(GetLevelPartArr().size()); }

// part counts from 0: with "3/5", part 1 gives 5, while part 2 is logged and gives 0.
int LevelData::GetLevelPart(int part) {
    const auto& arr = GetLevelPartArr();
    if (part < 0 || static_cast<size_t>(part) >= arr.size()) {
        UtilityTool::Log(std::to_string(level) + " not have " + std::to_string(part));
        return 0;
    }
    return arr[static_cast<size_t>(part)];
}

namespace {
// Groups at "/", entries at "#"; empty groups stay as empty lists.
template <class T, class Make>
void ParseGroups(const std::string& text, int level, std::string_view column, std::vector<std::vector<T>>& out,
                 Make make) {
    // The getters find a group by its position. In "1#2//3" index 2 must be {3}; dropping the
    // empty middle group would move it to index 1.
    for (auto& group : SplitText(text, "/")) {
        std::vector<T> list;
        for (auto& entry : SplitText(group, "#")) {
            // An empty group still splits into one empty entry, which must not count as a bad
            // number.
            if (entry.empty()) continue;
            int n = 0;
            if (ParseInt(entry, n))
                list.push_back(make(n));
            else
                engine::Log::Warning("Level {}: {} entry \"{}\" is not a number; skipped", level, column, entry);
        }
        out.push_back(std::move(list));
    }
}
}  // namespace

// Table numbers count parts from 1, hence the minus one: "1#3" gives Part01 and Part03. Null means
// that the index has no group, as when the column is empty; a group without entries gives an empty
// list instead. The flag keeps the text from being parsed twice.
const std::vector<PartType>* LevelData::GetGuideParts(int index) {
    if (!isInitGuideParts) {
        isInitGuideParts = true;
        if (!guideParts.empty())
            ParseGroups<PartType>(guideParts, level, "guideParts", guidePartsList,
                                  [](int n) { return static_cast<PartType>(n - 1); });
    }
    if (index < 0 || static_cast<size_t>(index) >= guidePartsList.size()) return nullptr;
    return &guidePartsList[static_cast<size_t>(index)];
}

// Works like GetGuideParts, but the numbers are kept as written, without the minus one.
const std::vector<int>* LevelData::GetGuideCaps(int index) {
    if (!isInitGuideCaps) {
        isInitGuideCaps = true;
        if (!guideCaps.empty()) ParseGroups<int>(guideCaps, level, "guideCaps", guideCapsList, [](int n) { return n; });
    }
    if (index < 0 || static_cast<size_t>(index) >= guideCapsList.size()) return nullptr;
    return &guideCapsList[static_cast<size_t>(index)];
}

void LevelData::DeclareFields(RecordBuilder<LevelData>& f) {
    f.Field("level", &LevelData::level).Field("levelPart", &LevelData::levelPart);
    f.Field("guideParts", &LevelData::guideParts).Field("guideCaps", &LevelData::guideCaps);
}

void SceneItemData::DeclareFields(RecordBuilder<SceneItemData>& f) {
    f.Field("id", &SceneItemData::id).Field("type", &SceneItemData::type);
    f.Field("prefabName", &SceneItemData::prefabName);
}

// Runs once per record. Changes to the text fields after the first getter call are not picked up.
void SceneItemType::Init() {
    if (isInit) return;
    isInit = true;
    std::string where = "SceneItemType " + std::to_string(id);
    _cameraEul = ParseVec3(cameraEul, where + " cameraEul");
    _cameraPos = ParseVec3(cameraPos, where + " cameraPos");
    // Groups the text leaves out keep the TransData defaults: "1/2/3#0/90/0" sets pos and eul, and
    // scale stays as it was.
    _effectTrans = TransData{};
    if (effectTrans.empty()) return;
    auto groups = SplitText(effectTrans, "#");
    for (size_t i = 0; i < groups.size(); ++i) {
        engine::Vec3 v = ParseVec3(groups[i], where + " effectTrans");
        if (i == 0)
            _effectTrans.pos = v;
        else if (i == 1)
            _effectTrans.eul = v;
        else
            _effectTrans.scale = v;
    }
}

// The underscore fields are filled by Init, so read them through these getters, which call it
// first.
const engine::Vec3& SceneItemType::GetCameraPos() {
    Init();
    return _cameraPos;
}
const engine::Vec3& SceneItemType::GetCameraEul() {
    Init();
    return _cameraEul;
}
const SceneItemType::TransData& SceneItemType::GetEffectTrans() {
    Init();
    return _effectTrans;
}

void SceneItemType::DeclareFields(RecordBuilder<SceneItemType>& f) {
    f.Field("id", &SceneItemType::id).Field("folderPath", &SceneItemType::folderPath);
    f.Field("cameraEulY", &SceneItemType::cameraEulY).Field("cameraPos", &SceneItemType::cameraPos);
    f.Field("cameraEul", &SceneItemType::cameraEul).Field("effectTrans", &SceneItemType::effectTrans);
}

namespace {
// Drops empty pieces without a warning, so "4//7" gives {4, 7} and positions in the text are not
// preserved, unlike in ParseGroups.
std::vector<int> ParseIdList(const std::string& text, std::string_view seps, std::string_view what) {
    std::vector<int> out;
    for (auto& piece : SplitText(text, seps)) {
        if (piece.empty()) continue;
        int n = 0;
        if (ParseInt(piece, n))
            out.push_back(n);
        else
            engine::Log::Warning("{}: \"{}\" is not an id; skipped", what, piece);
    }
    return out;
}
}  // namespace

// Null means the id column was empty. Text without a valid id gives an empty list, so the two
// cases stay distinct.
const std::vector<int>* Upgrade::GetIds() {
    if (!isInit) {
        isInit = true;
        if (!id.empty()) ids = ParseIdList(id, "/", "Upgrade level " + std::to_string(level) + " id");
    }
    return ids ? &*ids : nullptr;
}

void Upgrade::DeclareFields(RecordBuilder<Upgrade>& f) {
    f.Field("level", &Upgrade::level).Field("id", &Upgrade::id).Field("spend", &Upgrade::spend);
}

void BonusLevel::DeclareFields(RecordBuilder<BonusLevel>& f) {
    f.Field("level", &BonusLevel::level).Field("levelPart", &BonusLevel::levelPart);
}

void UpgradeTest::Init() {
    if (isInit) return;
    isInit = true;
    // SplitText treats its second argument as a set, so each character in sep separates ids by
    // itself.
    std::string seps(sep.begin(), sep.end());
    std::string where = "UpgradeTest level " + std::to_string(level);
    type1Arr = ParseIdList(type1, seps, where + " type1");
    type2Arr = ParseIdList(type2, seps, where + " type2");
    type3Arr = ParseIdList(type3, seps, where + " type3");
}

// type follows the column names and counts from 1; other values give null. An empty column gives
// an empty list here, not null as in Upgrade::GetIds.
const std::vector<int>* UpgradeTest::GetTypeId(int type) {
    Init();
    switch (type) {
        case 1: return &type1Arr;
        case 2: return &type2Arr;
        case 3: return &type3Arr;
        default: return nullptr;
    }
}

void UpgradeTest::DeclareFields(RecordBuilder<UpgradeTest>& f) {
    f.Field("level", &UpgradeTest::level).Field("type1", &UpgradeTest::type1);
    f.Field("type2", &UpgradeTest::type2).Field("type3", &UpgradeTest::type3).Field("spend", &UpgradeTest::spend);
}

}  // namespace game
