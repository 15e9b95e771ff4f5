#pragma once
// Base of the success screens: decides which screen of the success chain
// comes next after a level part and ends the chain back at play.
#include "game/ui/BaseUI.h"

namespace game {

class SuccessBaseUI : public BaseUI {
public:
    static constexpr float kFadeAfterInterstitial = 1.0f;

    // The level-part screens hand over with layer 1, the key screen with 2,
    // the later screens with 3; screens of a lower layer are skipped after them.
    virtual void FinishSuccessUI(int layer);
    // The chain is over: home (or the upgrade screen after a level) with the next appliance.
    virtual void FinishSuccessUI();
    void DoFade();

    // The screen the chain would open next for this layer, from the current
    // progression; false at the chain's end. Screens not built yet are passed over.
    static bool NextInChain(int layer, UIType& next);
};

}  // namespace game
