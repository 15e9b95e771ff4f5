/*
 * Checks the chain of success screens: which screen follows which, when an interstitial is asked
 * for, and how the chain ends on the home or the upgrade screen. SetUp installs a recording native
 * layer, and BuildAll fills the screen slots with recording screens. A test then sets the
 * progress, opens a success screen and calls FinishSuccessUI on it. Results are read from the
 * recorded native calls, the screen log and the load counter.
 */
#include <set>

#include "UIFixture.h"
#include "game/devtools/TestController.h"

namespace {
using game::UIType;

class SuccessChainTest : public uitest::UITest {
protected:
    void SetUp() override {
        native->answers = {{"IsInterstitialAdReady", true}};
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
    }
    void BuildAll() {
        Build({{UIType::MainUI, true}, {UIType::UpgradeUI, true}, {UIType::SuccessUI_LevelPart, true},
               {UIType::SuccessUI_KeyUI, true}, {UIType::SuccessUI_LuckyBox, true},
               {UIType::SuccessUI_BeforeBonus, true}, {UIType::SuccessUI_Level, true}});
    }
    // Which screen the chain opens after layer, from the given progression and keys.
    std::string NextAfter(int layer) {
        // next has no initial value, so it is read only after NextInChain returns true; false
        // becomes "end".
        game::UIType next;
        return game::SuccessBaseUI::NextInChain(layer, next) ? Name(next) : "end";
    }
    int InterstitialShows() const {
        int n = 0;
        // The method is compared first, because && then skips the arguments of other calls, which
        // may be fewer or hold other types.
        for (auto& c : native->calls)
            n += c.method == "flurryLogEventMap" && std::get<std::string>(c.args[1]) == "Ads_Interstitial" &&
                 std::get<std::string>(c.args[2]) == "show";
        return n;
    }
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

TEST_F(SuccessChainTest, ScreensComeInOrderAndLaterLayersSkipEarlierOnes) {
    BuildAll();
    // At level 2 part 2 with 3 keys, layer 1 leads to Key and layer 2 on to Lucky; with 0 keys,
    // layer 1 goes straight to Lucky. Two keys are not enough for Key, as the last row shows.
    struct Case {
        int level, part, keys, layer;
        const char* next;
    } cases[] = {
        {1, 1, 3, 1, "Key"},     {1, 1, 3, 2, "end"},    {2, 2, 3, 1, "Key"},   {2, 2, 3, 2, "Lucky"},
        {2, 2, 0, 1, "Lucky"},   {2, 3, 0, 1, "Before"}, {1, 2, 0, 1, "end"},   {1, 3, 0, 1, "end"},
        {3, 0, 0, 1, "Level"},   {3, 0, 3, 2, "Level"},  {3, 0, 0, 3, "end"},   {2, 2, 0, 3, "end"},
        {2, 1, 2, 1, "end"},
    };
    for (auto& c : cases) {
        SetProgress(c.level, c.part);
        game::CurrencyController::State() = {};  // counts read again from the saved store
        game::CurrencyController::Init();
        // Set after Init, so the case's count replaces whatever Init loaded from the store.
        game::CurrencyController::State().keyCount = c.keys;
        EXPECT_EQ(NextAfter(c.layer), c.next) << "level " << c.level << " part " << c.part << " keys " << c.keys
                                               << " layer " << c.layer;
    }
}

TEST_F(SuccessChainTest, ScreensNotBuiltYetArePassedOverToTheEnd) {
    Build({{UIType::MainUI, true}, {UIType::SuccessUI_LevelPart, true}});
    SetProgress(2, 2);
    game::CurrencyController::Init();
    game::CurrencyController::State().keyCount = 3;
    EXPECT_EQ(NextAfter(1), "end");
}

TEST_F(SuccessChainTest, InterstitialIsAskedForExceptAtLevelOneAndBeforePartTwo) {
    BuildAll();
    struct Case {
        int level, part;
        bool asks;
    } cases[] = {{1, 1, false}, {1, 0, false}, {2, 2, false}, {2, 1, true}, {4, 0, true}};
    for (auto& c : cases) {
        SetProgress(c.level, c.part);
        game::AdsController::State().lastShowFeatureViewTime = -1000.0f;  // pacing allows one
        // The call record keeps growing through the loop, so a case is judged by the difference.
        int before = InterstitialShows();
        auto* s = Screen(UIType::SuccessUI_LevelPart);
        game::UIManager::Instance()->OpenUI(UIType::SuccessUI_LevelPart);
        s->FinishSuccessUI(3);
        EXPECT_EQ(InterstitialShows() - before, c.asks ? 1 : 0) << "level " << c.level << " part " << c.part;
        // Lets the chain's end run out before the next case reopens the screen: about 1 s of
        // waiting after an interstitial, then up to 3 s of fade.
        Step(4.0f);
    }
}

TEST_F(SuccessChainTest, ChainEndFadesThenOpensHomeAndLoadsTheNextAppliance) {
    BuildAll();
    SetProgress(1, 1);
    manager->OpenUI(UIType::SuccessUI_LevelPart);
    // Drops the entry from opening LevelPart, so the exact comparison below sees only what
    // finishing causes.
    log.clear();
    Screen(UIType::SuccessUI_LevelPart)->FinishSuccessUI(1);
    EXPECT_TRUE(common->IsPlayFade());
    Step(1.3f);
    EXPECT_TRUE(log.empty()) << "home opens only once the wipe covers the screen";
    EXPECT_EQ(loads, 0);
    // This makes 1.5 s in total, so the switch to home must fall between 1.3 s and 1.5 s.
    Step(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"close LevelPart", "open Main"}));
    EXPECT_EQ(loads, 1);
    Step(1.5f);
    EXPECT_FALSE(common->IsPlayFade());
}

TEST_F(SuccessChainTest, AfterAFinishedLevelTheUpgradeScreenOpensInTheSceneView) {
    BuildAll();
    auto& services = game::ScreenServices::Get();
    services.changeToGameView(nullptr);
    SetProgress(2, 0);
    manager->OpenUI(UIType::SuccessUI_Level);
    Screen(UIType::SuccessUI_Level)->FinishSuccessUI();
    // No Step comes before this check: the upgrade screen must already be on top when
    // FinishSuccessUI returns.
    EXPECT_EQ(manager->TopUI(), Screen(UIType::UpgradeUI));
    EXPECT_EQ(game::ScreenServices::View(), game::ScreenServices::CameraView::scene);
    EXPECT_EQ(loads, 1);
}

TEST_F(SuccessChainTest, WithInterstitialShownTheFadeWaitsOneSecond) {
    BuildAll();
    SetProgress(3, 1);
    game::AdsController::State().lastShowFeatureViewTime = -1000.0f;
    manager->OpenUI(UIType::SuccessUI_LevelPart);
    Screen(UIType::SuccessUI_LevelPart)->FinishSuccessUI(1);
    EXPECT_FALSE(common->IsPlayFade());
    Step(1.05f);
    EXPECT_TRUE(common->IsPlayFade());
}

}  // namespace
