#pragma once
// The store: screwdriver skins and paint colours on two pages of one pooled
// grid. The unlock button buys a random locked item of the page, revealed by
// a short roulette of lock marks; a rewarded video pays 300 coins. Tapping an
// unlocked skin wears it; tapping a colour only previews it on the spray gun.
// The worn skin (or the spray gun) turns on a pedestal above the grid, drawn
// by a camera of its own over the interface.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/schedule/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"

namespace engine {
class Camera;
class MeshRenderer;
namespace anim {
class ParticleSystem;
}
}  // namespace engine

namespace game {

class ToolController;

// One cell of the store's grid.
class StoreItem : public engine::ComponentOf<StoreItem> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<StoreItem>& f);

    engine::Ref<engine::ui::Image> bgImage;
    engine::Ref<engine::GameObject> selectMark;
    engine::Ref<engine::ui::Image> colorImage;
    engine::Ref<ButtonListener> buttonListner;
    engine::Ref<engine::ui::Image> itemImage;
    engine::Ref<engine::GameObject> lockItem;
    engine::Ref<engine::ui::Button> button;
    int toolSkinID = -1;
};

class StoreUI : public engine::ComponentOf<StoreUI, BaseUI> {
public:
    enum class state { ScrewDriver = 0, Color = 1 };

    static void DeclareFields(engine::reflect::RecordBuilder<StoreUI>& f);
    static constexpr int adRewardMoneyCount = 300;
    static constexpr int kColorCount = 8;
    static constexpr int kRouletteSteps = 16;
    static constexpr float kPopTime = 0.35f;

    engine::Ref<engine::GameObject> storeItemPrefab;
    engine::Ref<engine::GameObject> storeItemRoot;
    engine::Ref<engine::ui::Text> screwDriverTittle, colorTittle;
    engine::Color selectTittleColor{1, 1, 1, 1};
    engine::Color unselectTittleColor{0.42f, 0.47f, 0.55f, 1};
    engine::Ref<engine::ui::Image> screwDriverOptionImage, colorOptionImage;
    std::string selectOptionSprite = "UI/Button", unselectOptionSprite = "UI/Button";
    engine::Color selectOptionColor{0.22f, 0.56f, 0.95f, 1}, unselectOptionColor{0.86f, 0.89f, 0.93f, 1};
    engine::Ref<ButtonListener> screwDriverOptionBtn, colorOptionBtn;
    std::string selectSkinItemBgSprite = "UI/Panel", unselectSkinItemBgSprite = "UI/Panel";
    std::string selectColorBgSprite = "UI/Panel";
    engine::Color selectSkinItemBgColor{1.0f, 0.86f, 0.42f, 1}, unselectSkinItemBgColor{0.93f, 0.95f, 0.98f, 1};
    engine::Color selectColorBgColor{0.93f, 0.95f, 0.98f, 1};
    engine::Ref<ButtonListener> backBtn, unlockBtn, adBtn;
    engine::Ref<engine::ui::Image> unlockBtnBg, unlockBtnMoney;
    std::string unlockBtnEnableSprite = "UI/Button", unlockBtnDisableSprite = "UI/Button";
    engine::Color unlockBtnEnableColor{0.30f, 0.78f, 0.36f, 1}, unlockBtnDisableColor{0.66f, 0.69f, 0.73f, 1};
    std::string unlcokBtnMoneyEnableSprite = "UI/Coin", unlockBtnMoneyDisableSprite = "UI/Coin";
    engine::Color unlockBtnMoneyEnableColor{1, 1, 1, 1}, unlockBtnMoneyDisableColor{0.6f, 0.6f, 0.6f, 1};
    engine::Ref<engine::ui::Text> unlockMoneyText;
    engine::Ref<ButtonBlink> adBtnBlink;
    engine::Ref<engine::GameObject> adRewardItem;
    // The part of the screen the 3D model fills (above the grid).
    engine::Ref<engine::GameObject> modelSpot;

    // Built on the first opening: the stage with its camera, pedestal, skins and spray gun.
    engine::Ref<engine::GameObject> screwDriverBase;
    engine::Ref<engine::GameObject> screwDriverRoot;
    engine::Ref<engine::GameObject> sprayGunRoot;
    engine::Ref<engine::anim::ParticleSystem> sprayGunPS;
    engine::Ref<engine::MeshRenderer> sprayGunMeshRenderer;
    engine::Ref<engine::Camera> storeCamera;
    std::string sprayGunModelPath = "Tool/Skin/SprayGun/Skin01";
    // The renderer of the spray gun model that shows the paint (a child's name).
    std::string sprayGunPaintPart = "Tank";
    float cameraFieldOfView = 30.0f;
    float modelDepth = 2.0f;   // metres in front of the stage camera
    float modelHeight = 0.26f; // the model's height that fills the spot
    float turnSpeed = 40.0f;   // degrees per second

    int unlockMoneyCount = 0;
    std::vector<engine::Ref<StoreItem>> despawnItems, activeItems;
    std::map<int, int> screwDriverItemIndexDic;
    state currState = state::ScrewDriver;
    bool isInit = false;
    std::map<int, engine::Ref<engine::GameObject>> screwDriverDic;
    int currSelectColorIndex = 0;
    engine::Ref<engine::ui::Button> unlockBtnScr;

    void OnActive() override;
    void OnInactive() override;
    void FinishVideoAd(RewardVideoAdType type) override;
    void CheckVideoAd() override;

    void ClickScrewDriverBtn(int id);
    void ClickColorBtn(int id);
    void ClickStoreItem(int id);
    void ClickUnlock(int id);
    void ClickAdBtn(int id);
    void ClickBackBtn(int id);

    void ChangeToState(state toState);
    void InitUnlockBtn();
    void SpawnStoreItem();
    void DespawnStoreItem();
    void ChangeScrewDriver(int preSkinId, int currSkinId);
    void ChangePaintColor(int preIndex, int currIndex);
    void DoSelectItemAnima(StoreItem* item);
    engine::Routine UnlockRandomCor(std::vector<int> lockedItems, int unlockIndex, int currSelectIndex);

    // The cell at a page position; none past the page.
    StoreItem* CellAt(int position) const;
    // The unlock button takes presses (coins enough and something locked).
    bool UnlockEnabled() const;
    bool RouletteRunning() const { return rouletteRunning_; }

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Init();
    void BuildStage();
    void PlaceStage();
    void Wire(bool on);
    void WireCell(StoreItem* cell, bool on);
    void SetSkinCellSelected(StoreItem* cell, bool selected);
    void SetColorCellSelected(StoreItem* cell, bool selected);
    void ShowSkinModel(int skinID, bool pop);
    void SetSprayColor(const engine::Color& c);
    void FinishAdReward();
    ToolController* Tools() const;

    engine::Ref<engine::GameObject> stage_;
    engine::Ref<engine::GameObject> turn_;
    bool rouletteRunning_ = false;
    // The models draw over the whole interface, fades included, so they wait
    // for the fade that brings the store in and shrink away as the store leaves.
    float appear_ = 0.0f;
    bool leaving_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::StoreUI::state, {"ScrewDriver", game::StoreUI::state::ScrewDriver},
              {"Color", game::StoreUI::state::Color})
