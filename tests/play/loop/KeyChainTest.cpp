// The success chain with three keys, played with touches against the desktop
// stand-in for the phone: the level part's coins are collected, the key
// screen opens, three boxes are tapped open, a video gives three more keys,
// three more boxes open, no thanks ends the chain at home.
//
// RB_SCREENSHOT_DIR=folder saves the key screen along the way.
#include <algorithm>
#include <memory>
#include <string>

#include "LoopFixture.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/platform/SimAdScreen.h"
#include "game/tools/ToolController.h"
#include "game/ui/SuccessUI_KeyUI.h"
#include "tests/support/StepShots.h"

namespace {
using game::CurrencyController;
using game::UIType;

// Plays one session from launch to home and checks coins and keys at each stage. The fixture reads
// box state straight from the key screen but does its opening through real presses, so layout and
// input blocking are exercised too. One box-opening helper serves both rounds and records a won
// skin, which the end of the test compares with the equipped tool. The key screen pointer has to
// be fetched before any helper that reads it runs.
constexpr const char* kRoot = "Canvas/SuccessUI_KeyUI/";

class KeyChainTest : public looptest::LoopTest {
protected:
    KeyChainTest() { shots_.Enable(GetWorld()); }
    std::string Path(const std::string& rest) { return kRoot + rest; }
    std::string Cell(int i) {
        // Box 0 has no number in its name and the others have a space before theirs: 0 gives
        // "KeyUIItem", 3 gives "KeyUIItem 3".
        return Path("KeyItemBg/KeyUIItemRoot/KeyUIItem" + (i == 0 ? std::string() : " " + std::to_string(i)));
    }
    bool Live(const engine::Ref<engine::GameObject>& item) {
        // An item counts only once it has grown to nearly full size and the screen accepts input;
        // a press before that could be ignored.
        return item && item->ActiveInHierarchy() && item->transform()->LocalScale().x > 0.99f && !key->IsStopOption();
    }
    // Taps closed boxes until n more are open; collects a won skin on the way.
    void OpenBoxes(int n) {
        // The scan starts at box 0 on each call and skips those already open, so a first call for
        // three opens 0, 1 and 2 and a second one 3, 4 and 5.
        for (int i = 0; i < 9 && n > 0; ++i) {
            auto& closed = key->keyUIItemIndexList;
            if (std::find(closed.begin(), closed.end(), i) == closed.end()) continue;
            // The previous box may still block input or have its skin window up, and either would
            // swallow the next tap.
            ASSERT_TRUE(RunUntil([&] { return !key->IsStopOption() && !key->IsBestRewardShowing(); }, 300));
            const int before = key->unlockCount;
            Press(Cell(i).c_str());
            StepFrames(2);
            ASSERT_EQ(key->unlockCount, before + 1) << "the tap on box " << i << " opened it";
            --n;
            if (i == key->bestRewardIndex) {
                // The skin window covers the boxes until it is collected, so it has to be
                // dismissed before the loop can go on.
                ASSERT_TRUE(RunUntil([&] { return key->isShowBestRewardUI && !key->IsStopOption(); }, 300));
                shots_.Shot("keys-skin-won");
                Press(Path("NewToolUIBg/CollectBtnItem/CollectBtn").c_str());
                won = key->bestRewardId;
            }
            StepFrames(12);
        }
    }
    game::SuccessUI_KeyUI* key = nullptr;
    // Stays -1 unless one of the opened boxes held the skin; the final tool check is then skipped.
    int won = -1;
    rbtest::StepShots shots_;
};

TEST_F(KeyChainTest, ThreeKeysOpenTheKeyScreenAfterTheLevelPart) {
    game::DesktopSimSettings s;
    s.interstitialReady = false;
    auto sim = std::make_shared<game::DesktopNativeSim>(s);
    // Must happen before Launch, because the start scene connects to whichever native layer is
    // current.
    game::NativeActivity::SetCurrent(sim);
    Launch();
    game::SimAdScreen::Build(GetWorld(), sim);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 400));
    CurrencyController::EarnKey(3);
    ASSERT_EQ(CurrencyController::GetKey(), 3);
    game::SuccessUI_LevelPart* success = PlayToSuccessScreen();
    ASSERT_NE(success, nullptr);
    // Read before collecting, as the base for the later sum: 50 here and 120 from the boxes must
    // give a balance of 170.
    const int partCoins = success->moneyCount;
    ASSERT_TRUE(RunUntil([&] { return success->collectBtnItem->transform()->LocalScale().x > 0.99f && !success->IsStopOption(); }, 600));
    Press("Canvas/SuccessUI_LevelPart/CollectBtnItem/CollectBtn");

    ASSERT_TRUE(WaitFor(UIType::SuccessUI_KeyUI, 600)) << "three keys bring the key screen next";
    key = game::GetScreen<game::SuccessUI_KeyUI>(UIType::SuccessUI_KeyUI);
    EXPECT_EQ(CurrencyController::GetKey(), 0) << "the keys are spent on opening";
    StepFrames(30);
    shots_.Shot("keys-01-closed");
    // A failed ASSERT inside the helper only leaves the helper; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(OpenBoxes(3));
    ASSERT_TRUE(RunUntil([&] { return key->IsOffering() && Live(key->adBtnItem) && key->isVideoAdReady; }, 600))
        << "after three boxes the video for three more keys is offered";
    shots_.Shot("keys-02-offer");
    // A fourth tap without keys opens nothing.
    for (int i = 0; i < 9; ++i)
        if (std::find(key->keyUIItemIndexList.begin(), key->keyUIItemIndexList.end(), i) != key->keyUIItemIndexList.end()) {
            // A plain Tap, since Press would also report a failure if something covered the box,
            // and here the tap only has to have no effect.
            Tap(Where(Cell(i).c_str()).x, Where(Cell(i).c_str()).y);
            break;
        }
    StepFrames(5);
    EXPECT_EQ(key->unlockCount, 3);

    Press(Path("AdItems/AdBtnItem/AdBtn").c_str());
    // 8 * 60 frames is eight seconds at 60 frames a second, room for the video to play out and
    // pay.
    ASSERT_TRUE(RunUntil([&] { return key->showADTimes == 1; }, 8 * 60)) << "the watched video gives three keys";
    EXPECT_EQ(key->KeysLeft(), 3);
    ASSERT_NO_FATAL_FAILURE(OpenBoxes(3));
    ASSERT_TRUE(RunUntil([&] { return key->IsOffering() && Live(key->nothanksBtnItem); }, 600));
    shots_.Shot("keys-03-second-offer");
    const int coins = CurrencyController::GetMoney();
    EXPECT_EQ(coins, partCoins + key->CoinsPaid()) << "every box's coins are stored";
    Press(Path("AdItems/NothanksBtnItem/NothanksBtn").c_str());
    ASSERT_TRUE(WaitFor(UIType::MainUI, 900)) << "no thanks ends the chain at home (level 1)";
    EXPECT_EQ(CurrencyController::GetMoney(), coins);
    EXPECT_EQ(Manager()->commonUI->currMoneyCount, coins);
    if (won >= 0) {
        auto* tools = game::ToolController::InstanceOrNull();
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->GetCurrToolSkinID(1), won) << "the won skin is on the screwdriver";
    }
    ReopenSettings();
    EXPECT_EQ(CurrencyController::GetMoney(), coins) << "the coins are saved";
    EXPECT_EQ(CurrencyController::GetKey(), 0);
}

}  // namespace
