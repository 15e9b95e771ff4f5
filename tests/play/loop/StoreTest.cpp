// The store played with touches: home → STORE → a random skin bought and worn
// → an owned skin tapped → a colour bought → back home, on the real start scene.
//
// RB_SCREENSHOTS=1 also writes both pages at 720 x 1280, 1080 x 2340 and 1536 x 2048:
// build/<config>/screenshots/Store_<page>_<w>x<h>.png.
#include <cstdlib>
#include <filesystem>

#include "LoopFixture.h"
#include "engine/core/Transform.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/platform/SimAdScreen.h"
#include "game/tools/ToolBase.h"
#include "game/tools/ToolController.h"
#include "game/ui/MainUI.h"
#include "game/ui/StoreUI.h"

namespace storeplay {
using game::CurrencyController;
using game::StoreUI;
using game::ToolController;
using game::UIType;

// Presses find their targets by path from the canvas down, so renaming or moving an object along
// one of these paths breaks the tests that use it.
constexpr const char* kStoreBtn = "Canvas/MainUI/StoreBtnItem/StoreBtn";
constexpr const char* kUnlock = "Canvas/StoreUI/BottomPanel/BtnRow/UnlockBtn";
constexpr const char* kColorTab = "Canvas/StoreUI/BottomPanel/ColorTab";
constexpr const char* kBack = "Canvas/StoreUI/BackBtnItem/BackBtn";

// Plays the store through presses and checks the outcome in the controllers, in SavedSettings and
// in the store's own objects. Each test writes its starting coins to SavedSettings before Launch,
// waits for the home screen and enters through OpenStore. A purchase takes effect at the press,
// but the store refuses input until IsStopOption turns false, so the tests wait for that before
// the next press.
class StoreTest : public looptest::LoopTest {
protected:
    explicit StoreTest(engine::HeadlessApp::Options o = {}) : LoopTest(o) {}
    // The index is the cell's place in the grid, not a skin id: cell 0 holds skin 101, and other
    // skins are looked up in screwDriverItemIndexDic.
    std::string Cell(int i) { return "Canvas/StoreUI/BottomPanel/ItemRoot/StoreItem" + std::to_string(i); }
    // Home's STORE, through the fade, to a store that takes touches.
    StoreUI* OpenStore() {
        game::CommonUI* overlay = Manager()->commonUI.Get();
        // EXPECT is used because ASSERT works only in functions that return void. A failed wait
        // therefore runs on to the return, and callers check the result for null. A missing
        // overlay counts as a finished fade.
        EXPECT_TRUE(RunUntil([&] { return !overlay || !overlay->isPlayFade; }, 300));
        Press(kStoreBtn);
        EXPECT_TRUE(WaitFor(UIType::StoreUI, 300)) << "STORE opens the store";
        EXPECT_TRUE(RunUntil([&] { return !overlay || !overlay->isPlayFade; }, 300));
        return game::GetScreen<StoreUI>(UIType::StoreUI);
    }
};

TEST_F(StoreTest, ANewPlayerBuysAndWearsASkinAndAColourThenGoesHome) {
    // Enough for exactly two purchases at 600: 1250 leaves 650 after the skin and 50 after the
    // colour.
    engine::SavedSettings::SetInt("Money", 1250);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    auto* home = game::GetScreen<game::MainUI>(UIType::MainUI);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->StoreBadgeShown()) << "1250 coins reach the 600 of the next skin and colour";
    StoreUI* store = OpenStore();
    ASSERT_NE(store, nullptr);
    ToolController* tools = ToolController::InstanceOrNull();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(store->currState, StoreUI::state::ScrewDriver);
    EXPECT_TRUE(store->screwDriverDic.at(101)->ActiveInHierarchy()) << "the worn skin stands on the pedestal";

    // Buy: 600 coins, a random skin, worn at once; the roulette reveals it.
    Press(kUnlock);
    // Read straight after the press with no wait, because coins and prize are settled before the
    // roulette starts; the animation only reveals them.
    EXPECT_EQ(CurrencyController::GetMoney(), 650);
    // A new player owns 101 out of skins 101 to 108, so seven are locked before the purchase and
    // six after it.
    EXPECT_EQ(tools->GetScrewDriverLockedCount(), 6);
    // The prize is random, so every later check goes through this variable instead of a fixed id.
    const int prize = tools->GetCurrToolSkinID(1);
    EXPECT_NE(prize, 101);
    EXPECT_TRUE(tools->IsToolSkinUnLock(prize));
    ASSERT_TRUE(RunUntil([&] { return !store->IsStopOption(); }, 200)) << "the roulette ends";
    const int prizeCell = store->screwDriverItemIndexDic.at(prize);
    EXPECT_TRUE(store->CellAt(prizeCell)->selectMark->ActiveSelf());
    EXPECT_FALSE(store->CellAt(prizeCell)->lockItem->ActiveSelf());
    EXPECT_TRUE(store->screwDriverDic.at(prize)->ActiveInHierarchy());

    // Equip: the first skin again, then the prize, by tapping their cells.
    Press(Cell(0).c_str());
    StepFrames(2);
    EXPECT_EQ(tools->GetCurrToolSkinID(1), 101);
    // The setting holds the id of the skin worn by tool 1. The default of 0 is no skin used here,
    // so a value that was never saved fails the check.
    EXPECT_EQ(engine::SavedSettings::GetInt("ToolSkinData-1", 0), 101);
    StepFrames(30);
    Press(Cell(prizeCell).c_str());
    StepFrames(2);
    EXPECT_EQ(tools->GetCurrToolSkinID(1), prize);
    EXPECT_EQ(engine::SavedSettings::GetInt("ToolSkinData-1", 0), prize);
    // The screwdriver that play hands out wears it.
    game::ToolBase* driver = tools->FindTool(1);
    ASSERT_NE(driver, nullptr);
    // A worn skin is a model parented to its tool, so the parent shows which skin the tool
    // carries.
    EXPECT_EQ(tools->toolSkinDic.at(prize).transform()->Parent(), driver->transform());

    // The colour page: the spray gun instead of the pedestal, and a colour bought.
    StepFrames(30);
    Press(kColorTab);
    StepFrames(2);
    EXPECT_EQ(store->currState, StoreUI::state::Color);
    EXPECT_TRUE(store->sprayGunRoot->ActiveInHierarchy());
    EXPECT_FALSE(store->screwDriverRoot->ActiveInHierarchy());
    Press(kUnlock);
    EXPECT_EQ(CurrencyController::GetMoney(), 50);
    EXPECT_EQ(tools->GetColorLockedCount(), 6);
    ASSERT_TRUE(RunUntil([&] { return !store->IsStopOption(); }, 200));
    EXPECT_NE(store->currSelectColorIndex, 0) << "the new colour is previewed";
    EXPECT_TRUE(tools->IsPaintColorUnlock(store->currSelectColorIndex));

    // Back home: the badge is gone with the coins, the bought things stay.
    Press(kBack);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 300));
    // The store and home pointers are used after their screens were left, so the test relies on
    // the manager keeping closed screens alive.
    EXPECT_FALSE(store->storeCamera->IsActiveAndEnabled()) << "the store's models leave with it";
    EXPECT_FALSE(home->StoreBadgeShown());
    EXPECT_EQ(engine::SavedSettings::GetInt("Money", 0), 50);
    EXPECT_EQ(tools->GetCurrToolSkinID(1), prize);
}

TEST_F(StoreTest, TheBackKeyLeavesTheStoreButNotDuringTheRoulette) {
    // Covers one purchase at 600, which is what starts the roulette.
    engine::SavedSettings::SetInt("Money", 700);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    StoreUI* store = OpenStore();
    ASSERT_NE(store, nullptr);
    Press(kUnlock);
    StepFrames(10);
    Back();
    // Back was pressed 10 frames into the roulette. These 60 frames give a wrongly accepted press
    // time to leave the store, so the check below cannot pass merely by looking too early.
    StepFrames(60);
    EXPECT_TRUE(IsTop(UIType::StoreUI)) << "the roulette holds the store";
    ASSERT_TRUE(RunUntil([&] { return !store->IsStopOption(); }, 200));
    Back();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 300));
}

// The 300-coin video on the desktop stand-in for the phone: watched to the end,
// the coins are stored the moment it pays and the counter catches up as they land.
TEST_F(StoreTest, TheVideoPays300StoredBeforeTheCoinsFly) {
    game::DesktopSimSettings settings;
    // Without an interstitial on offer, the screen found after the press can only be the rewarded
    // video.
    settings.interstitialReady = false;
    auto sim = std::make_shared<game::DesktopNativeSim>(settings);
    game::NativeActivity::SetCurrent(sim);
    // 100 plus the reward of 300 gives 400, still short of 600, so the unlock button must stay
    // disabled at the end.
    engine::SavedSettings::SetInt("Money", 100);
    Launch();
    game::SimAdScreen::Build(GetWorld(), sim);
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    StoreUI* store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(RunUntil([&] { return store->isVideoAdReady; }, 300)) << "a simulated video is ready";
    EXPECT_FALSE(store->adLoadItem->ActiveSelf());
    Press("Canvas/StoreUI/BottomPanel/BtnRow/AdBtnItem/AdBtn");
    ASSERT_EQ(sim->Screen().kind, game::SimScreen::Kind::RewardedVideo) << "the press starts the video";
    StepFrames(60);
    EXPECT_EQ(CurrencyController::GetMoney(), 100) << "nothing is paid while it plays";
    // Waits for any change instead of for 400, so a wrong payment is reported with its amount by
    // the next check, not as a timeout.
    ASSERT_TRUE(RunUntil([&] { return CurrencyController::GetMoney() != 100; }, 8 * 60)) << "the reward never arrived";
    EXPECT_EQ(CurrencyController::GetMoney(), 400);
    EXPECT_EQ(engine::SavedSettings::GetInt("Money", 0), 400) << "saved before anything flies";
    game::CommonUI* overlay = Manager()->commonUI.Get();
    // GetMoney is the balance and currMoneyCount the number on display. They differ, 400 against
    // 100, until the coins land.
    EXPECT_EQ(overlay->currMoneyCount, 100) << "the counter waits for the coins";
    EXPECT_TRUE(store->IsStopOption());
    ASSERT_TRUE(RunUntil([&] { return overlay->flyAnimaCount == 1; }, 60)) << "the coins fly once the badge is up";
    ASSERT_TRUE(RunUntil([&] { return !store->IsStopOption(); }, 300)) << "input comes back when they have landed";
    EXPECT_EQ(overlay->currMoneyCount, 400);
    EXPECT_EQ(CurrencyController::GetMoney(), 400) << "paid once";
    EXPECT_EQ(store->unlockMoneyText->text, "600");
    EXPECT_FALSE(store->UnlockEnabled()) << "400 coins do not reach 600";
    game::NativeActivity::SetCurrent(nullptr);
}

class StoreScreenshotTest : public StoreTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    StoreScreenshotTest() : StoreTest(looptest::SizedApp(GetParam().first, GetParam().second)) {}
    void Shot(const std::string& name) {
        auto [w, h] = GetParam();
        looptest::ScreenPicture(GetWorld(), name, w, h);
    }
};

TEST_P(StoreScreenshotTest, BothPages) {
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the store pictures";
    auto [w, h] = GetParam();
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    // A player a few purchases in: three skins and three colours owned.
    engine::SavedSettings::SetInt("Money", 1450);
    // Ownership and wearing use different keys: ToolSkinData-1-103 set to 1 marks a skin as owned,
    // while ToolSkinData-1 holds the worn id. The colour key includes spaces around its colon, and
    // the spelling must match what the game reads.
    for (int id : {103, 106}) engine::SavedSettings::SetInt("ToolSkinData-1-" + std::to_string(id), 1);
    for (int i : {2, 5}) engine::SavedSettings::SetInt("PaintColorData : " + std::to_string(i), 1);
    engine::SavedSettings::SetInt("ToolSkinData-1", 106);
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI, 500));
    StepFrames(20);
    Shot("Store_HomeBadge");
    StoreUI* store = OpenStore();
    ASSERT_NE(store, nullptr);
    StepFrames(40);
    Shot("Store_Skins");
    Press(kUnlock);
    // Stops part-way through the roulette, while the purchase is being revealed; the wait after
    // the picture lets it finish.
    StepFrames(50);
    Shot("Store_SkinsRoulette");
    ASSERT_TRUE(RunUntil([&] { return !store->IsStopOption(); }, 200));
    StepFrames(30);
    Shot("Store_SkinsBought");
    Press(kColorTab);
    StepFrames(5);
    // Both pages use the same cell paths, so after the tab press this reaches a colour cell.
    Press(Cell(5).c_str());
    StepFrames(40);
    Shot("Store_Colors");
    // Every skin on the pedestal, for a side-by-side look.
    Press("Canvas/StoreUI/BottomPanel/ScrewDriverTab");
    StepFrames(5);
    for (int id = 101; id <= 108; ++id) {
        // The models are switched directly, without buying or tapping, so locked skins appear too
        // and the worn skin stays as it was. Setting every model on each pass leaves just one
        // visible.
        for (auto& [skin, model] : store->screwDriverDic) model->SetActive(skin == id);
        StepFrames(3);
        Shot("Store_Skin" + std::to_string(id));
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, StoreScreenshotTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace storeplay
