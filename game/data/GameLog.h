#pragma once
// Game-flow log lines carry the "QZRLOG : " prefix so they can be filtered.
#include <string_view>

#include "game/flow/UtilityTool.h"

namespace game {

inline void GameLog(std::string_view text) { UtilityTool::Log(text); }

}  // namespace game
