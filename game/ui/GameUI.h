#pragma once
// The in-level HUD: the row of part icons (waiting, lit while worked, ticked
// when every part of the kind is done), the bottom panel that slides up with
// the parts shelf, the trash bin parts are dropped into, and the developer
// buttons. Parts reach it through UIManager::gameUI.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/tween/Tween.h"
#include "game/ui/ButtonListener.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/PartIconType.h"
#include "game/ui/BaseUI.h"

namespace engine {
class Transform;
}

namespace game {

class GameUI : public engine::ComponentOf<GameUI, BaseUI>, public LevelHud {
public:
    using PartIconType = game::PartIconType;
    enum class BottomItemState { choosePart = 0, chooseColor = 1, chooseSticker = 2 };
    // What an icon slot shows.
    enum class IconState { waiting, active, finished };

    struct PartIconData {
        PartIconType type = PartIconType::none;
        std::string enableSprite;   // while a part of the kind is worked
        std::string disableSprite;  // while it waits
        static void DeclareFields(engine::reflect::RecordBuilder<PartIconData>& f);
    };
    // One colour button of the colour face.
    struct ChooseColorItem {
        engine::Ref<ButtonListener> buttonListener;  // id = colour index
        engine::Ref<engine::GameObject> markItem;      // selection mark
        engine::Ref<engine::ui::Image> colorImage;     // swatch
        engine::Ref<engine::GameObject> adItem;        // video badge on a locked colour
        engine::Ref<engine::GameObject> adLoadItem;    // shown while no video is ready
    };
    static constexpr int kColorCount = 8;
    static constexpr int kMaxKeys = 3;
    struct PartIconItemData {
        int index = 0;  // slot in the icon row
        int count = 0;  // parts of the kind not finished yet
        IconState state = IconState::waiting;
    };

    static constexpr float kSlideTime = 0.35f;
    static constexpr float kIconTweenTime = 0.25f;
    static constexpr float kTrashShakeTime = 0.2f;

    static void DeclareFields(engine::reflect::RecordBuilder<GameUI>& f);

    std::vector<engine::Ref<engine::GameObject>> partIconItemArr;
    std::vector<engine::Ref<engine::ui::Image>> partIconBgImageArr, partIconImageArr;
    std::vector<PartIconData> partIconDataArr;
    std::string partIconBgFinishSprite, partIconBgCurrSprite, partIconBgDisableSprite;
    engine::Vec2 partIconBgFinishSpriteSize{53, 53};
    // Read from the sprites on the first activation (our sprite sizes are in pixels already).
    engine::Vec2 partIconBgCurrSpriteSize{0, 0}, partIconBgDisableSpriteSize{0, 0};
    engine::Ref<engine::GameObject> trash;
    std::vector<engine::Ref<engine::GameObject>> choosePartsGridArr;
    engine::Ref<engine::GameObject> choosePartsItem, chooseColorItem, chooseStickerItem;
    engine::Ref<engine::GameObject> bottomItem;
    engine::Ref<engine::ui::Image> operationLineBg;
    // The tray behind the icon row, sized to the kinds shown (optional).
    engine::Ref<engine::ui::Image> topBarBg;
    float topBarPadding = 36.0f;
    engine::Ref<engine::ui::GridLayoutGroup> grid;
    engine::Ref<engine::GameObject> topUI;
    engine::Ref<engine::GameObject> testShowColorBtn, testPassPartBtn;
    // Done button, colour and sticker faces, key panel and key bubble.
    engine::Ref<engine::GameObject> doneBtnItem;
    engine::Ref<ButtonListener> doneBtn;
    engine::Vec3 doneItemOriPos{0, 0, 0};
    float doneItemMoveOffset = 160.0f;
    bool isShowDoneBtn = false;
    engine::Ref<engine::GameObject> chooseColorItemItem;  // the first colour button, cloned for the others
    std::vector<ChooseColorItem> colorItemArr;
    int selectIndex = -1;
    PaintPart* currPolishingPaint = nullptr;
    int videoPaintColorIndex = -1;
    engine::Ref<engine::GameObject> keyItem;
    std::vector<engine::Ref<engine::ui::Image>> keyImageArr;
    std::string keyEnableSprite = "UI/Key", keyDisableSprite = "UI/Key";
    engine::Color keyDisableColor{0.2f, 0.22f, 0.28f, 0.55f};
    engine::Vec3 keyItemOriPos{0, 0, 0};
    float keyItemMoveOffset = 185.0f;
    engine::Ref<engine::GameObject> keyBubble;
    engine::Ref<engine::ui::Image> keyBubbleImage;
    engine::Ref<ButtonListener> keyBubbleBtn;
    bool isShowKey = false;
    bool isGetKey = false;
    float minPosX = 0, maxPosX = 0, minPosY = 0, maxPosY = 0;
    int moveToIndex = 0;
    engine::tween::Tween keyMoveTween;
    std::vector<engine::Vec3> keyOriPos;
    StickerPart* currSticker = nullptr;
    engine::Ref<engine::GameObject> stickerItem;
    engine::Ref<ButtonListener> stickUINextBtn;
    engine::Vec3 oriStickLocPosition{0, 0, 0};
    engine::Ref<engine::ui::Image> stickerItemImage;
    // The height of the banner strip showing above the screen's bottom edge as
    // the bottom controls are laid out; another strip moves them by the difference.
    float authoredBannerHeight = 55.0f;
    engine::Vec3 bottomItemOriPos{0, 0, 0};
    float bottomItemMoveOffset = 530.0f;
    bool isInit = false;
    std::map<PartIconType, PartIconItemData> currPartItemDataDic;
    std::map<PartIconType, PartIconData> partIconDataDic;
    engine::Vec3 trashScreenPos{0, 0, 0};
    int currMaxIndex = 0;
    std::vector<engine::Vec3> choosePartGridOriPosArr;
    std::vector<std::function<void()>> showBottomItemCallBack;
    bool isBottomItemSliding = false;

    // Without a shelf in the layout (bare HUD in tests): the first slot's screen
    // point and the step to the next.
    engine::Vec3 shelfScreenPos{600, 200, 0};
    engine::Vec3 shelfSlotStep{0, 120, 0};
    int trashAnimaCount = 0;
    bool isGroupFinished = false;

    void OnActive() override;
    void OnInactive() override;

    void InitPartIcon();
    void OnStart(PartIconType type) override;
    void OnFinish(PartIconType type) override;
    void ShowBottomItem(BottomItemState state, std::function<void()> callBack);
    void HideBottomItem() override;
    // The next free shelf slot's screen point; callBack runs once the shelf is up.
    engine::Vec3 GetItemScreenPosition(std::function<void()> callBack) override;
    // A part taken back from the shelf frees its slot.
    void ReduceMaxIndex() override;
    // Whether trans is within distance (720-wide reference units) of the trash bin on screen.
    bool CheckTrash(const engine::Transform* trans, float distance) const override;
    engine::Vec3 GetTrashScreenPos() const override { return trashScreenPos; }
    void DoTrashAnima() override;
    // Done button (polishing and painting past 85 %).
    void ShowDoneBtn(PaintPart* p) override;
    void HideDoneBtn() override;
    void ShowTestColorBtn() override;
    void OnShelved(engine::GameObject* item) override;
    // Shelved parts hidden while the colour or sticker face is up.
    int HiddenShelfCount() const { return static_cast<int>(hiddenShelf_.size()); }
    void SlideDoneBtn(bool in);
    void ClickDoneBtn(int id);
    // Colour face.
    void ShowSelectColor(PaintPart* p, std::function<void()> callBack) override;
    void ClickChooseColorBtn(int id);
    void FinishVideoAd(RewardVideoAdType type) override;
    void SetAdLoadActive(bool active) override;
    void ClickTestShowColorBtn();
    // Sticker face: the picture is dragged onto the part, Next finishes.
    void ShowStickItem(StickerPart* s) override;
    void OnPointDownSticker(engine::GameObject* item);
    void OnDragSticker(const engine::Vec3& screenPos);
    void OnPointUpSticker();
    void ClickStickUINextBtn(int id);
    // Keys: the panel of keys owned and the bubble that wanders on levels with a key.
    void InitKey();
    void InitKeyEntity();
    void ClickKey(int id);
    engine::Vec3 GetMoveToPos();
    // The appliance is repaired: the HUD settles.
    void FinishGroup() override;
    void ClickTestPassPartBtn();

    // The kind's slot state, or none when the kind is not in this level part.
    const PartIconItemData* IconData(PartIconType type) const;
    engine::ui::GridLayoutGroup* shelfGrid() const { return shelfGrid_.Get(); }
    // Shelf slots the layout has (0 for a bare HUD).
    int ShelfSlotCount() const { return static_cast<int>(choosePartGridOriPosArr.size()); }

private:
    void FirstActivation();
    void MakeColorButtons();
    void WireColorButtons(bool on);
    void BubbleMoveToTarget();
    void LiftOverBanner();
    void WireButtons(bool on);
    engine::ui::Image* SlotImage(const std::vector<engine::Ref<engine::ui::Image>>& arr, int index) const;
    bool StopSlotTweens(int index, engine::ui::Image*& bg, engine::ui::Image*& icon) const;
    std::string IconSprite(PartIconType type, bool enable) const;
    void SetSlotWaiting(int index, PartIconType type);
    void RunBottomCallbacks();
    engine::Vec3 ShelfSlotWorld(int index) const;

    // Parts on the shelf hide while another face is up and come back with the shelf.
    void HideShelvedParts();
    void ShowShelvedParts();
    std::vector<engine::Ref<engine::GameObject>> shelvedItems_, hiddenShelf_;
    engine::Ref<engine::ui::GridLayoutGroup> shelfGrid_;
    std::vector<engine::Vec3> shelfLocal_;  // slot centres in the shelf grid's space
    float bannerLift_ = 0;  // canvas units the bottom controls stand higher than authored
};

// The sticker picture on the sticker face: its touches go to the HUD.
class StickerDrag : public engine::ComponentOf<StickerDrag>,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IDragHandler,
                    public engine::ui::IPointerUpHandler {
public:
    engine::Ref<GameUI> hud;
    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnPointerUp(const engine::ui::PointerEventData& e) override;
    static void DeclareFields(engine::reflect::RecordBuilder<StickerDrag>& f);
};

}  // namespace game

RB_ENUM_NAMES(game::GameUI::BottomItemState, {"choosePart", game::GameUI::BottomItemState::choosePart},
              {"chooseColor", game::GameUI::BottomItemState::chooseColor},
              {"chooseSticker", game::GameUI::BottomItemState::chooseSticker})
