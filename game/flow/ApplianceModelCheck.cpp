/*
 * Cross-checks the appliance and level part tables against the models and screens that have to
 * show them. CheckApplianceModels loads the tables and the shared prefabs once, then goes through
 * the appliances, handing each loadable model to CheckBrokenPartsInModel and looking the appliance
 * up in the preview and unlock picture lists. Findings are appended to one list and the checks
 * carry on, so a single run reports as many problems as it can.
 */
#include "game/flow/ApplianceModelCheck.h"

#include <map>
#include <set>

#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Sprite.h"
#include "game/appliance/Part.h"
#include "game/ui/GameUI.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UI3DItemController.h"

namespace game {
namespace {

// Must give the column names of LevelPartData: slot 0 is depth_part01, slot 8 is depth_part09 and
// slot 9 is depth_part10.
std::string DepthColumn(int slot) {
    return (slot < 9 ? "depth_part0" : "depth_part") + std::to_string(slot + 1);
}

std::string KindName(PartIconType t) {
    return engine::reflect::TypeOf<PartIconType>().EnumName(static_cast<int>(t));
}

// Returns the first component of type T in node order, or null. The pointer refers to an object
// held by the prefab, so the prefab must stay alive while it is used.
template <class T>
const T* FindProto(const engine::Prefab& prefab) {
    for (const engine::PrefabNode& node : prefab.Nodes())
        for (const engine::PrefabComponent& c : node.components)
            if (auto* p = dynamic_cast<const T*>(c.proto.get())) return p;
    return nullptr;
}

std::string PrefabFile(const std::string& resource) { return "content/" + resource + ".json"; }

}  // namespace

// Checks the level part rows of one appliance: each broken slot needs a part in the model, that
// part needs an icon kind, and the kind needs an entry with two loadable pictures in the HUD. With
// hudIcons null, or without a GameUI in it, the last step is left out and the others still run.
void CheckBrokenPartsInModel(int applianceId, const std::string& modelPath, const engine::Prefab& model,
                             const LoadedRows<LevelPartData>& levelParts, const std::string& levelPartFile,
                             const engine::Prefab* hudIcons, std::vector<TableProblem>& out) {
    struct Slot {
        std::string where;
        PartIconType icon;
    };
    // Keyed by the part type's numeric value, which is also the slot index used for GetDepth.
    // emplace keeps the first part found when several share a slot.
    std::map<int, Slot> slots;
    for (const engine::PrefabNode& node : model.Nodes())
        for (const engine::PrefabComponent& c : node.components)
            if (auto* part = dynamic_cast<const Part*>(c.proto.get()); part && part->partType != PartType::None)
                slots.emplace(static_cast<int>(part->partType), Slot{"'" + node.name + "'", part->currPartIconType});
    // The pointers refer to entries inside the HUD prefab's own array; the first entry of a kind
    // wins.
    std::map<PartIconType, const GameUI::PartIconData*> icons;
    const GameUI* hud = hudIcons ? FindProto<GameUI>(*hudIcons) : nullptr;
    if (hud)
        for (const GameUI::PartIconData& d : hud->partIconDataArr) icons.emplace(d.type, &d);
    // Many rows can break the same part, so a faulty icon kind is reported once per model, naming
    // the first level part that hits it.
    std::set<PartIconType> iconReported;
    for (size_t i = 0; i < levelParts.records.size(); ++i) {
        const LevelPartData& row = levelParts.records[i];
        if (row.applianceID != applianceId) continue;
        // lines runs parallel to records; 0 stands in when a record has no line number.
        const int line = i < levelParts.lines.size() ? levelParts.lines[i] : 0;
        for (int slot = 0; slot <= LevelPartData::GetEndPart(); ++slot) {
            if (row.GetDepth(slot) <= 0) continue;
            auto it = slots.find(slot);
            const std::string lp = "level part " + std::to_string(row.levelPart);
            if (it == slots.end()) {
                out.push_back({levelPartFile, line, DepthColumn(slot),
                               lp + " breaks Part" + (slot < 9 ? "0" : "") + std::to_string(slot + 1) + ", but " +
                                   modelPath + " has no part in that slot"});
                continue;
            }
            // Without a kind there is no HUD entry to look for, so the check of this slot ends
            // here.
            if (it->second.icon == PartIconType::none) {
                out.push_back({levelPartFile, line, DepthColumn(slot),
                               lp + " breaks " + it->second.where + " of " + modelPath +
                                   ", which has no part icon kind (currPartIconType)"});
                continue;
            }
            if (!hud || iconReported.count(it->second.icon)) continue;
            auto icon = icons.find(it->second.icon);
            std::string missing;
            if (icon == icons.end())
                missing = "no entry";
            else if (!engine::ui::Sprites::Get(icon->second->enableSprite) ||
                     !engine::ui::Sprites::Get(icon->second->disableSprite))
                missing = "a picture that does not load (" + icon->second->enableSprite + ", " +
                          icon->second->disableSprite + ")";
            // Still empty only when the entry exists and both of its pictures load.
            if (missing.empty()) continue;
            iconReported.insert(it->second.icon);
            // The fault lies in a prefab and not in a table row, so the line is 0.
            out.push_back({PrefabFile("Screen/GameUI"), 0, "partIconDataArr",
                           "part icon kind " + KindName(it->second.icon) + " of " + it->second.where + " in " +
                               modelPath + " (broken by " + lp + ") has " + missing});
        }
    }
}

std::vector<TableProblem> CheckApplianceModels() {
    std::vector<TableProblem> out;
    // Unreadable tables and missing models are the table check's to report; here they are skipped.
    auto appliances = DataReader::LoadRows<ApplianceData>("Appliance");
    auto levelParts = DataReader::LoadRows<LevelPartData>("LevelPart");
    if (!appliances || !levelParts) return out;
    const std::string partFile = datareader_detail::FileOf("LevelPart");
    const std::string applianceFile = datareader_detail::FileOf("Appliance");
    // hud, previewScene and successScreen stay in scope to the end because the pointers found in
    // them are used throughout the loop.
    auto hud = engine::Prefab::TryLoad("Screen/GameUI", nullptr);
    auto previewScene = engine::Prefab::TryLoad("Scene/UI3DItem", nullptr);
    auto successScreen = engine::Prefab::TryLoad("Screen/SuccessUI_LevelPart", nullptr);
    const UI3DItemController* preview = previewScene ? FindProto<UI3DItemController>(*previewScene) : nullptr;
    const SuccessUI_LevelPart* success = successScreen ? FindProto<SuccessUI_LevelPart>(*successScreen) : nullptr;
    // A prefab that fails to load and one without the component give the same single problem. The
    // loop then skips that check, so it is not repeated for each appliance.
    if (!preview) out.push_back({PrefabFile("Scene/UI3DItem"), 0, {}, "no UI3DItemController: no appliance can be previewed"});
    if (!success)
        out.push_back({PrefabFile("Screen/SuccessUI_LevelPart"), 0, {}, "no SuccessUI_LevelPart: no unlock pictures"});
    for (size_t i = 0; i < appliances->records.size(); ++i) {
        const ApplianceData& a = appliances->records[i];
        const int line = i < appliances->lines.size() ? appliances->lines[i] : 0;
        // A model that does not load skips only the part check; the preview and picture checks
        // below need just the id.
        if (auto model = engine::Prefab::TryLoad(a.prefabPath, nullptr))
            CheckBrokenPartsInModel(a.id, a.prefabPath, *model, *levelParts, partFile, hud.get(), out);
        const std::string name = "appliance " + std::to_string(a.id) + " (" + applianceFile + " row " +
                                 std::to_string(line) + ")";
        if (preview && !preview->FitOf(a.id))
            out.push_back({PrefabFile("Scene/UI3DItem"), 0, "applianceFits",
                           name + " is not in the preview list: its new-appliance and bonus previews would show nothing"});
        if (success) {
            bool listed = false;
            // The loop does not stop at the first match, so the pictures of duplicate entries are
            // checked too. An entry whose pictures fail still counts as listed, which avoids a
            // second, misleading message about having none.
            for (const auto& d : success->applianceItemDataList) {
                if (d.applianceID != a.id) continue;
                listed = true;
                for (const std::string* sprite : {&d.applianceBgSprite, &d.applianceItemSprite})
                    if (!engine::ui::Sprites::Get(*sprite))
                        out.push_back({PrefabFile("Screen/SuccessUI_LevelPart"), 0, "applianceItemDataList",
                                       name + ": unlock picture \"" + *sprite + "\" does not load"});
            }
            if (!listed)
                out.push_back({PrefabFile("Screen/SuccessUI_LevelPart"), 0, "applianceItemDataList",
                               name + " has no unlock pictures"});
        }
    }
    return out;
}

}  // namespace game
