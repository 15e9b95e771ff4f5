/*
 * Numbers the icon kinds of parts and gives each number a text name for reflection. The enum and
 * the name table below it hold the same set, so a kind added, renamed or removed in one has to be
 * changed in the other.
 */
#pragma once
// The icon kind of a broken part, shown in the HUD's icon row. Parts carry
// it, the progression lists it per stage, the HUD draws it.
#include "engine/reflect/Reflect.h"

namespace game {

// The values are written out so that moving or inserting a line does not renumber the others. A
// new kind can take 21, the next free number. Zero means no icon, so a value-initialised field
// starts without one.
enum class PartIconType {
    none = 0,
    microwaveHandle = 1,
    repairShape = 2,
    washMachineCap = 3,
    removeRust = 4,
    windWindow = 5,
    resistor = 6,
    washMachingRoller = 7,
    buttonClamp = 8,
    controller = 9,
    soundOutside = 10,
    connect = 11,
    polishing = 12,
    painter = 13,
    screenFilm = 14,
    brush = 15,
    usb = 16,
    microwaveController = 17,
    rotateButton = 18,
    compressor = 19,
    soundInside = 20,
};

}  // namespace game

// Sits outside namespace game, hence the full qualification. Each text matches its enumerator
// letter for letter, including unusual spellings such as "washMachingRoller".
RB_ENUM_NAMES(game::PartIconType, {"none", game::PartIconType::none},
              {"microwaveHandle", game::PartIconType::microwaveHandle},
              {"repairShape", game::PartIconType::repairShape},
              {"washMachineCap", game::PartIconType::washMachineCap},
              {"removeRust", game::PartIconType::removeRust},
              {"windWindow", game::PartIconType::windWindow},
              {"resistor", game::PartIconType::resistor},
              {"washMachingRoller", game::PartIconType::washMachingRoller},
              {"buttonClamp", game::PartIconType::buttonClamp},
              {"controller", game::PartIconType::controller},
              {"soundOutside", game::PartIconType::soundOutside},
              {"connect", game::PartIconType::connect}, {"polishing", game::PartIconType::polishing},
              {"painter", game::PartIconType::painter},
              {"screenFilm", game::PartIconType::screenFilm}, {"brush", game::PartIconType::brush},
              {"usb", game::PartIconType::usb},
              {"microwaveController", game::PartIconType::microwaveController},
              {"rotateButton", game::PartIconType::rotateButton},
              {"compressor", game::PartIconType::compressor},
              {"soundInside", game::PartIconType::soundInside})
