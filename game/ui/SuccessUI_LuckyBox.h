#pragma once
// The lucky box: it opens only with a rewarded video and holds a locked paint
// colour drawn at random, or three times the level part's coins once every
// colour is unlocked. No thanks leaves it closed and the prize is lost.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/SuccessBaseUI.h"

namespace game {

class SuccessUI_LuckyBox : public engine::ComponentOf<SuccessUI_LuckyBox, SuccessBaseUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<SuccessUI_LuckyBox>& f);

    engine::Ref<engine::GameObject> adItems, continueItems;
    engine::Ref<engine::GameObject> adBtnItem, nothanksBtnItem, collectBtnItem, nothanksLineItem;
    engine::Ref<ButtonListener> adBtn, nothanksBtn, collectBtn;
    engine::Ref<ButtonBlink> buttonBlink;
    engine::Ref<engine::GameObject> luckyBoxRoot;
    engine::Ref<engine::GameObject> openBoxEffect;
    engine::Ref<engine::anim::Animator> standAnimator, subAnimator;
    std::string idleAnimationName = "congra_boxbox@jingzhi";
    std::string isRotateAnimatorPara = "IsRotate";
    std::string isIdleAnimatorPara = "IsIdle";
    std::string startAnimationName = "congra_boxbox01@start";
    std::string isOpenAnimatorPara = "IsOpen";
    engine::Ref<engine::GameObject> rewardItem, moneyItem, colorItem;
    engine::Ref<engine::MeshRenderer> painterMeshRenderer;
    // Further parts of the paint model that wear the colour (its drips).
    std::vector<engine::Ref<engine::MeshRenderer>> painterExtraRenderers;
    engine::Ref<engine::ui::Text> moneyCountText;
    engine::Ref<engine::GameObject> tittleItem, descItem, lineItem;
    int moneyCount = -1;
    int colorIndex = -1;
    engine::Vec3 luckyBoxRootScale{1, 1, 1};
    engine::Ref<ButtonListener> freeOpenLuckyBox;
    bool isInit = false;
    engine::Vec3 rewardItemOriLocalPos{0, 0, 0};

    void OnActive() override;
    void OnInactive() override;
    void CheckVideoAd() override;
    void FinishVideoAd(RewardVideoAdType type) override;

    void InitBox();
    void StartBoxRotate();
    void ShowNoThanksBtn();
    void OpenedBox();
    void PlayStartAnima();
    void ClickAdBtn(int id);
    void ClickNothanksBtn(int id);
    void ClickContinueBtn(int id);

    // The prize has been granted this visit.
    bool IsOpened() const { return opened_; }
    bool IsDeclined() const { return declined_; }

private:
    void HandOver();
    void Paint(engine::MeshRenderer* r, const engine::Color& c);

    bool opened_ = false;
    bool declined_ = false;
    bool handedOver_ = false;
    bool noThanksShown_ = false;
};

}  // namespace game
