/*
 * Numbers the part slots from 0, so that a slot can serve directly as an index, and registers
 * their names for reflection.
 */
#pragma once
// The part slots of an appliance; also the 13 depth columns of a level part.
#include "engine/reflect/Reflect.h"

namespace game {

// Values must stay consecutive from 0, because LevelData::GetGuideParts casts a table number minus
// one to this type.
enum class PartType {
    None = -1,
    Part01 = 0,
    Part02,
    Part03,
    Part04,
    Part05,
    Part06,
    Part07,
    Part08,
    Part09,
    Part10,
    Part11,
    Part12,
    Part13,
};

// Leaves out None. It also sizes kDepthFields in Records.cpp, so the two change together.
constexpr int kPartTypeCount = 13;
// None is -1 and fails this test.
constexpr bool IsPartSlot(int index) { return index >= 0 && index < kPartTypeCount; }

}  // namespace game

RB_ENUM_NAMES(game::PartType, {"None", game::PartType::None}, {"Part01", game::PartType::Part01},
              {"Part02", game::PartType::Part02}, {"Part03", game::PartType::Part03},
              {"Part04", game::PartType::Part04}, {"Part05", game::PartType::Part05},
              {"Part06", game::PartType::Part06}, {"Part07", game::PartType::Part07},
              {"Part08", game::PartType::Part08}, {"Part09", game::PartType::Part09},
              {"Part10", game::PartType::Part10}, {"Part11", game::PartType::Part11},
              {"Part12", game::PartType::Part12}, {"Part13", game::PartType::Part13})
