#pragma once
// What the bench asks of the screens above it: the in-level HUD while parts
// are worked, the overlay's scene mask and the success screens once an
// appliance is repaired. The screen manager implements it and registers
// itself; without one (bare test scenes) nothing is shown.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "game/base/PartIconType.h"

namespace engine {
class GameObject;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class BannerTrigger;

// What the HUD's colour face and done button ask of a polishing or painting part.
class PaintPart {
public:
    virtual ~PaintPart() = default;
    virtual void SelectColor(int index) = 0;
    // The done button: finish early (85 % covered).
    virtual void ClickDoneBtn() = 0;
};

// What the HUD's sticker face asks of a sticker part while its picture is dragged.
class StickerPart {
public:
    virtual ~StickerPart() = default;
    // The picture is over this screen point: preview it; true while the preview is on the part.
    virtual bool OnDragSticker(const engine::Vec3& screenPos) = 0;
    // The picture is let go: stamp where the preview is.
    virtual void OnPointUpSticker() = 0;
    // Next: the stickers are done and the part finishes.
    virtual void HideBottomItem() = 0;
    // The picture as it will be stamped, for the face to show; none keeps the face's own.
    virtual std::shared_ptr<engine::Texture> Picture() const { return nullptr; }
    // The face is up and its picture rests at this screen point (pixels, bottom-left origin).
    virtual void OnStickItemShown(const engine::Vec3& pictureScreenPos) { (void)pictureScreenPos; }
};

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
    // The colour face for a painting part; callBack runs once it is up.
    virtual void ShowSelectColor(PaintPart* part, std::function<void()> callBack) = 0;
    // Slides the done button in for a part past 85 %; again on each stamp restarts the slide.
    virtual void ShowDoneBtn(PaintPart* part) = 0;
    virtual void HideDoneBtn() = 0;
    // Developer free colour choice: the button that offers the colours again while painting.
    virtual void ShowTestColorBtn() {}
    // A part now waits on the shelf; the HUD keeps it out of sight while another face is up.
    virtual void OnShelved(engine::GameObject* /*item*/) {}
    // The sticker face for a sticker part.
    virtual void ShowStickItem(StickerPart* part) = 0;
    virtual void HideBottomItem() = 0;
    // Whether trans is over the trash bin on the screen, within distance (720-wide reference units).
    virtual bool CheckTrash(const engine::Transform* trans, float distance) const = 0;
    virtual engine::Vec3 GetTrashScreenPos() const = 0;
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
    // The touch relay on the overlay's banner strip, or none.
    virtual BannerTrigger* Banner() { return nullptr; }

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
