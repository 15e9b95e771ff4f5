#pragma once
// The content check's view of the appliances against their models and the
// screens that show them: every broken part of a level part is a part of
// its model, each such part has an icon kind with pictures on the HUD, and
// every appliance is in the preview list and has unlock pictures.
#include <string>
#include <vector>

#include "engine/prefab/Prefab.h"
#include "game/data/DataReader.h"
#include "game/data/Records.h"

namespace game {

// The level part rows (read from levelPartFile) of appliance applianceId
// against its model: each broken slot must be a part of the model with an
// icon kind, and hudIcons (null: not checked) must hold a picture for that kind.
void CheckBrokenPartsInModel(int applianceId, const std::string& modelPath, const engine::Prefab& model,
                             const LoadedRows<LevelPartData>& levelParts, const std::string& levelPartFile,
                             const engine::Prefab* hudIcons, std::vector<TableProblem>& out);

// Every appliance of the catalogue: its model, the HUD's icons, the preview
// list (Scene/UI3DItem) and the unlock pictures of the level-part success screen.
std::vector<TableProblem> CheckApplianceModels();

}  // namespace game
