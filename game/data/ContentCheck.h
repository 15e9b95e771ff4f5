#pragma once
// Checks every catalogue table under the current content root: each loads with
// its columns bound, keys are unique, cross-references resolve, derived texts
// parse, and (when a model resolver is given) every model path exists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DataReader.h"

namespace game {

struct ContentCheckOptions {
    // True when a resource path names a loadable model. Unset: model paths are
    // not checked (the prefab loader supplies this).
    std::function<bool(std::string_view)> modelExists;
};

struct LevelData;

// The level table's own rules, which the game checks when it loads the table
// too: it has rows, levels run 1, 2, 3... in file order, and each level lists
// level parts that are numbers the LevelPart table knows (levelPartKnown;
// unset: not checked). rows and lines are in file order.
void CheckLevelRows(const std::vector<LevelData>& rows, const std::vector<int>& lines, const std::string& file,
                    const std::function<bool(int)>& levelPartKnown, std::vector<TableProblem>& out);

// Every problem as file, row, column and message (TableProblem::ToString gives
// "FILE: row R, column C: message"). Empty when the tables are sound.
std::vector<TableProblem> CheckTables(const ContentCheckOptions& options = {});

}  // namespace game
