#pragma once
// The in-level HUD, as far as play needs it so far: the part icons lit and
// counted down, the parts shelf's next slot and the trash bin's shake.
#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class GameUI : public engine::ComponentOf<GameUI> {
public:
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

    // Screen point of the first shelf slot and the step to the next one.
    engine::Vec3 shelfScreenPos{600, 200, 0};
    engine::Vec3 shelfSlotStep{0, 120, 0};
    int currMaxIndex = 0;
    int trashAnimaCount = 0;

    void OnStart(PartIconType type);
    void OnFinish(PartIconType type);
    // The next free shelf slot; callBack runs once the shelf is there.
    engine::Vec3 GetItemScreenPosition(std::function<void()> callBack);
    // A part taken back from the shelf frees its slot.
    void ReduceMaxIndex();
    void DoTrashAnima();
    // The appliance is repaired: the HUD settles.
    void FinishGroup();
    bool isGroupFinished = false;

    // Icons lit by a start and not yet finished, per kind.
    int ActiveCount(PartIconType type) const;

    const char* TypeName() const override { return "GameUI"; }

private:
    std::map<PartIconType, int> active_;
};

}  // namespace game

RB_ENUM_NAMES(game::GameUI::PartIconType, {"none", game::GameUI::PartIconType::none},
              {"microwaveHandle", game::GameUI::PartIconType::microwaveHandle},
              {"repairShape", game::GameUI::PartIconType::repairShape},
              {"washMachineCap", game::GameUI::PartIconType::washMachineCap},
              {"removeRust", game::GameUI::PartIconType::removeRust},
              {"windWindow", game::GameUI::PartIconType::windWindow},
              {"resistor", game::GameUI::PartIconType::resistor},
              {"washMachingRoller", game::GameUI::PartIconType::washMachingRoller},
              {"buttonClamp", game::GameUI::PartIconType::buttonClamp},
              {"controller", game::GameUI::PartIconType::controller},
              {"soundOutside", game::GameUI::PartIconType::soundOutside},
              {"connect", game::GameUI::PartIconType::connect}, {"polishing", game::GameUI::PartIconType::polishing},
              {"painter", game::GameUI::PartIconType::painter},
              {"screenFilm", game::GameUI::PartIconType::screenFilm}, {"brush", game::GameUI::PartIconType::brush},
              {"usb", game::GameUI::PartIconType::usb},
              {"microwaveController", game::GameUI::PartIconType::microwaveController},
              {"rotateButton", game::GameUI::PartIconType::rotateButton},
              {"compressor", game::GameUI::PartIconType::compressor},
              {"soundInside", game::GameUI::PartIconType::soundInside})
