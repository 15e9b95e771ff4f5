#pragma once
// Level parts that break a display-only piece: such a piece takes no touches
// and never finishes, so its level part could never be completed. The content
// check reports each as an error at its level part row.
#include <string>
#include <vector>

#include "engine/prefab/Prefab.h"
#include "game/data/DataReader.h"
#include "game/data/Records.h"

namespace game {

// Checks the level part rows (read from levelPartFile) of appliance applianceId against its model.
void CheckDisplayOnlyParts(int applianceId, const engine::Prefab& model, const LoadedRows<LevelPartData>& levelParts,
                           const std::string& levelPartFile, std::vector<TableProblem>& out);

// Every appliance of the catalogue whose model loads, against the level part table.
std::vector<TableProblem> CheckDisplayOnlyParts();

}  // namespace game
