#pragma once
// Base of every screen: its state, an input lock and the handling of a
// rewarded-video button (wait until a video is ready, lock input while one plays).
#include "engine/reflect/Reflect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/platform/AdsController.h"
#include "game/ui/UIType.h"

namespace game {

class BaseUI : public engine::Component {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<BaseUI>& f);
    static constexpr float kCheckVideoInterval = 1.0f;
    static constexpr float kCheckVideoAfterClick = 3.0f;
    static constexpr float kSkipVideoDelay = 2.5f;

    UIState uiState = UIState::inactive;
    bool isHideOthers = true;
    bool stopOperation = false;
    engine::Ref<engine::GameObject> adLoadItem;
    bool isVideoAdReady = false;

    virtual void OnActive();
    virtual void OnInactive();
    virtual void OnFreeze();
    virtual void OnUnFreeze();
    virtual void InitVideoAd();
    virtual void CheckVideoAd();
    virtual void ClickVideoAdBtnSuccess();
    virtual void SkipVideoAd();
    virtual void FinishVideoAd(RewardVideoAdType type);
    virtual void SetAdLoadActive(bool isActive);

    bool IsStopOption() const { return stopOperation; }

    // The video button's press: asks for a rewarded video and, when one starts,
    // runs ClickVideoAdBtnSuccess. When the native layer has none after all (the
    // ready video expired), the button goes back to waiting and input stays live,
    // rather than locking the screen for a reward that cannot come.
    bool RequestVideoAd(RewardVideoAdType type);

protected:
    // Ends the video polls and the pending skip; screens call it when they close
    // so that no repeating check outlives them.
    void StopVideoChecks();
};

}  // namespace game
