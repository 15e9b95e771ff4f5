#pragma once
// What the bench asks of the screens above it: the in-level HUD while parts
// are worked, the overlay's scene mask and the success screens once an
// appliance is repaired. The screen manager implements it and registers
// itself; without one (bare test scenes) nothing is shown.
#include <functional>

#include "engine/core/Math.h"
#include "game/base/PartIconType.h"

namespace game {

class LevelHud {
public:
    virtual ~LevelHud() = default;
    virtual void OnStart(PartIconType type) = 0;
    virtual void OnFinish(PartIconType type) = 0;
    // The screen point of the shelf slot a part goes to; callBack runs once the slot is shown.
    virtual engine::Vec3 GetItemScreenPosition(std::function<void()> callBack) = 0;
    virtual void DoTrashAnima() = 0;
    // A part taken back from the shelf frees its slot.
    virtual void ReduceMaxIndex() = 0;
    virtual void FinishGroup() = 0;
};

class BenchScreens {
public:
    virtual ~BenchScreens() = default;
    // The in-level HUD, or none.
    virtual LevelHud* Hud() = 0;
    virtual void ShowSceneMask() = 0;
    virtual void HideSceneMask() = 0;
    // The success screen of a level part, or of a bonus level.
    virtual void OpenLevelPartSuccess(bool bonusLevel) = 0;

    // The registered screens, or none.
    static BenchScreens* Current();
    static LevelHud* CurrentHud() {
        BenchScreens* s = Current();
        return s ? s->Hud() : nullptr;
    }
    // The screen manager registers itself; null when it goes.
    static void Register(BenchScreens* screens);
};

}  // namespace game
