#pragma once
// Game-flow log lines carry the "QZRLOG : " prefix so they can be filtered.
#include <string_view>

#include "engine/core/Log.h"

namespace game {

inline void GameLog(std::string_view text) { engine::Log::Info("QZRLOG : {}", text); }

}  // namespace game
