#pragma once
// The overlay above every screen: the coin counter, the coin flight from a
// screen to the counter, a quick fade mask, a longer wipe that blocks input,
// and the scene mask.
//
// A transition asked for while another runs waits and runs after it, and a
// coin flight beyond the three that can run at once lands at once: in both
// cases the caller's callbacks still run.
#include "engine/reflect/Reflect.h"
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/MSingleton.h"
#include "game/platform/BannerTrigger.h"
#include "game/presentation/GuidePanel.h"
#include "game/ui/ScreenFit.h"

namespace game {

class CommonUI : public engine::ComponentOf<CommonUI> {
public:
    using Callback = std::function<void()>;

    static constexpr float kFadeTime = 0.35f;
    static constexpr float kWipeHalfTime = 1.4f;
    static constexpr int kMaxFlights = 3;
    static void DeclareFields(engine::reflect::RecordBuilder<CommonUI>& f);

    engine::Ref<engine::GameObject> moneyItem;
    engine::Ref<engine::ui::Text> moneyCountText;
    engine::Ref<engine::GameObject> moneyItemIcon;
    engine::Ref<engine::ui::Image> fadeMask;
    engine::Ref<engine::GameObject> fadeAnimaGmo;  // the wipe
    engine::Ref<engine::anim::Animator> fadeAnima;  // plays it in, then backwards out
    engine::Ref<engine::GameObject> transparentMask;
    engine::Vec3 moneyItemOriPos{0, 0, 0};
    float moneyItemMoveOffset = 150.0f;
    std::vector<engine::Ref<engine::ui::Image>> moneyItemImageArr;
    std::vector<engine::Ref<engine::ui::Text>> moneyItemTextArr;
    bool isPlayFade = false;
    int flyMoneyCount = 10;
    float moneyFlyOutTime = 0.35f;
    float moneyFlyDelayTime = 0.45f;
    float randomMaxMoneyFlyDelayTime = 0.25f;
    float moneyFlyUpTime = 0.55f;
    float flyToAnimaTime = 0.2f;
    engine::Vec4 moneyFlyOutRandomPos{80, 100, -180, 180};
    engine::Vec4 moneyFlyOutRandomPos_Key{80, 100, -100, 100};
    engine::Ref<engine::GameObject> flyMoneyPrefab;
    std::vector<engine::Ref<engine::GameObject>> flyMoneyItemList;
    std::vector<engine::Ref<engine::ui::Image>> flyToMoneyItemList;
    int currMoneyCount = 0;
    Callback playFlyMoneyOnFinish;
    int flyAnimaCount = 0;
    engine::Ref<engine::ui::Image> sceneMaskImage;
    std::string sceneMaskParaName = "_Size";
    float sceneMaskParaTargetValue = 3.0f;
    bool isShowSceneMask = false;
    engine::Ref<FitBanner> fitBanner;  // the strip behind the native banner
    engine::Ref<GuidePanel> guidePanel;  // tutorial hints, under the overlay so its fades cover them
    engine::Ref<BannerTrigger> bannerTrigger;

    bool IsPlayFade() const { return isPlayFade; }

    void ShowMoney();
    void ShowMoneyImmediately();
    void HideMoney();
    void HideMoneyItemImmediately();
    void UpdateMoneyCount(int count);
    void PlayFlyAnima(const engine::Vec3& startPos, int getMoneyCount, Callback onFinish);
    void PlayFlyAnima_KeyBox(const engine::Vec3& startPos, int getMoneyCount, Callback onFinish);
    void FinishPlayFlyMoney();
    void ShowFadeMask(Callback onBetween, Callback onFinished);
    void ShowFadeAnima(Callback onBetween, Callback onFinished);
    void AfterFadeAnima();
    void FinishFadeAnima();
    void ShowSceneMaskImage();
    void HideSceneMaskImage();
    float SceneMaskValue() const;

    // Transitions waiting for the running one to end.
    size_t PendingTransitions() const { return pending_.size(); }


protected:
    void Start() override;

private:
    struct Transition {
        bool wipe;
        Callback onBetween, onFinished;
    };
    void InitFlyMoney();
    void StartTransition(Transition t);
    void EndTransition();
    void FlyCoin(int index, const engine::Vec3& start, float z, const engine::Vec3& land, const engine::Vec4& range,
                 float delay, int perCoin);
    void SetSceneMaskValue(float v);
    void PlayWipe(float speed, const char* state, float from);
    void InitBanner();
    void SetCounterAlpha(float a);
    void Banner(bool show);

    bool started_ = false;
    std::deque<Transition> pending_;
    Callback currOnBetween_, currOnFinished_;
    engine::tween::Tween sceneMaskTween_;
    float sceneMaskValue_ = 0.0f;
};

}  // namespace game
