/*
 * Looks for level part rows that break a slot whose piece carries a PolishingPaintInGraphics. The
 * overload without arguments loads both tables and each appliance's model, then calls the other
 * one per appliance; that one gathers the model's display-only slots and tests the appliance's
 * rows against them. Problems are appended to one shared list.
 */
#include "game/flow/DisplayOnlyPartCheck.h"

#include <map>

#include "game/mechanics/PolishingPaintInGraphics.h"

namespace game {

void CheckDisplayOnlyParts(int applianceId, const engine::Prefab& model, const LoadedRows<LevelPartData>& levelParts,
                           const std::string& levelPartFile, std::vector<TableProblem>& out) {
    std::map<int, std::string> displayOnly;  // slot -> where the piece is authored
    for (const engine::PrefabNode& node : model.Nodes())
        for (const engine::PrefabComponent& c : node.components)
            if (auto* view = dynamic_cast<const PolishingPaintInGraphics*>(c.proto.get()))
                displayOnly.emplace(static_cast<int>(view->partType), "'" + node.name + "' in " + node.file);
    if (displayOnly.empty()) return;
    for (size_t i = 0; i < levelParts.records.size(); ++i) {
        const LevelPartData& row = levelParts.records[i];
        if (row.applianceID != applianceId) continue;
        for (const auto& [slot, where] : displayOnly) {
            // The range test must come before GetDepth, as partType comes from the model and may
            // lie outside the table's slots. A depth of 0 or less means the row does not break
            // this slot.
            if (slot < 0 || slot > LevelPartData::GetEndPart() || row.GetDepth(slot) <= 0) continue;
            // Column names count from 1 with two digits: slot 8 gives depth_part09, slot 9 gives
            // depth_part10.
            const std::string column = (slot < 9 ? "depth_part0" : "depth_part") + std::to_string(slot + 1);
            const int line = i < levelParts.lines.size() ? levelParts.lines[i] : 0;
            out.push_back({levelPartFile, line, column,
                           "level part " + std::to_string(row.levelPart) + " breaks " + where +
                               ", a display-only polishing view that never finishes: the level part cannot be completed"});
        }
    }
}

std::vector<TableProblem> CheckDisplayOnlyParts() {
    std::vector<TableProblem> out;
    // The table check reports unreadable tables and missing models; here they are only skipped.
    auto appliances = DataReader::LoadRows<ApplianceData>("Appliance");
    auto levelParts = DataReader::LoadRows<LevelPartData>("LevelPart");
    if (!appliances || !levelParts) return out;
    const std::string file = datareader_detail::FileOf("LevelPart");
    for (const ApplianceData& a : appliances->records)
        if (auto model = engine::Prefab::TryLoad(a.prefabPath, nullptr)) CheckDisplayOnlyParts(a.id, *model, *levelParts, file, out);
    return out;
}

}  // namespace game
