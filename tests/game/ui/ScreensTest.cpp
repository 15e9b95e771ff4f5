/*
 * Drives the real screens through taps, the back key, stepped time and a recorded native layer,
 * and checks what they show, save and open next. ScreensTest prepares the canvas and leaves the
 * screens to be built on demand; the tests open them through the UI manager and call their click
 * handlers. Input is locked during animations, so time is stepped before a tap that should count.
 * A video reward arrives separately from the tap that asked for the video.
 */
#include "UIFixture.h"
#include "engine/events/EventCenter.h"
#include "engine/store/SettingsStore.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataManager.h"
#include "game/devtools/TestController.h"
#include "game/ui/DevPanel.h"
#include "game/ui/Dialogs.h"
#include "game/ui/GameUI.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/SuccessUI_LevelPart.h"

namespace {
using game::UIType;

// The real canvas with every screen, without a renderer.
class ScreensTest : public uitest::UITest {
protected:
    void SetUp() override {
        // The native layer and its answers are in place before the platform, the ads controller
        // and the screens that may ask it are created.
        native->answers = {{"internalIsVideoAdsReady", videoReady}};
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        common = manager->commonUI.Get();
        app.StepFrames(1);
    }
    template <class T>
    T* Get(UIType t) {
        // Not a plain lookup: asking for a screen that is still waiting builds it at once, which
        // lowers WaitingCount by one.
        return game::GetScreen<T>(t);
    }
    bool Top(UIType t) {
        UIType top;
        return manager->TopType(top) && top == t;
    }
    // Changes only the recorded answer; a screen learns of it the next time it asks, on opening or
    // through its own poll.
    void Video(bool ready) { native->answers["internalIsVideoAdsReady"] = ready; }
    bool videoReady = true;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

// A load that reports a fixed progress until activation.
struct FixedLoad : game::SceneLoadOperation {
    float progress;
    bool allowed = false;
    explicit FixedLoad(float p) : progress(p) {}
    // Stays at the given value however long the load runs; AllowActivation then completes it at
    // once, so the test can see when the scene is released.
    float Progress() const override { return allowed ? 1.0f : progress; }
    bool IsDone() const override { return allowed; }
    void AllowActivation() override { allowed = true; }
};

TEST_F(ScreensTest, LoadingBarNeverLooksEmptyAndFillsSmoothlyBeforeHomeOpens) {
    EXPECT_FLOAT_EQ(game::LoadingUI::BarValue(0.0f), 0.1f);
    // The bar maps progress p to 0.1 + 0.9p: half way is 0.1 + 0.45 = 0.55.
    EXPECT_FLOAT_EQ(game::LoadingUI::BarValue(0.5f), 0.55f);
    EXPECT_FLOAT_EQ(game::LoadingUI::BarValue(1.0f), 1.0f);
    auto load = std::make_shared<FixedLoad>(0.9f);
    game::LoadingUI::State().loadGameScene = [load] { return load; };
    manager->OpenUI(UIType::LoadingUI);
    auto* loading = Get<game::LoadingUI>(UIType::LoadingUI);
    EXPECT_FLOAT_EQ(loading->ShownValue(), 0.1f);
    float last = 0.1f, biggestStep = 0;
    int frames = 0;
    // The frame limit, ten seconds at 60 a second, ends the loop if home never opens.
    while (!Top(UIType::MainUI) && frames < 600) {
        app.StepFrames(1);
        ++frames;
        if (Top(UIType::LoadingUI)) {
            biggestStep = std::max(biggestStep, loading->ShownValue() - last);
            last = loading->ShownValue();
            // The scene may be released only once the bar is heading for full: at progress 0.9 the
            // mapping gives 0.91, short of 1.
            EXPECT_FALSE(load->allowed && loading->targetValue < 1.0f);
        }
    }
    EXPECT_TRUE(Top(UIType::MainUI));
    EXPECT_TRUE(load->allowed) << "home opens after the scene activated";
    EXPECT_FLOAT_EQ(last, 1.0f) << "and after the bar reached full";
    // 2.2 seconds is 132 frames; the tolerance of 0.15 seconds admits 123 to 141.
    EXPECT_NEAR(frames / 60.0f, 0.2f + 2.0f, 0.15f);
    // An even fill from 0.1 to 1 over 120 frames moves 0.0075 a frame, well inside the limit.
    EXPECT_LT(biggestStep, 0.02f) << "no jumps";
    // The hook sits in shared state and holds the fake load, so it is removed when the test is
    // done.
    game::LoadingUI::State().loadGameScene = nullptr;
}

// The first frame lays out no screen: one asked for is built there and then,
// the rest one a frame, each asleep and in its place among its neighbours.
TEST_F(ScreensTest, ScreensAreBuiltOnFirstUseOrOneAFrameAsleepAndInCanvasOrder) {
    const std::vector<std::string> canvasOrder = {
        "MainUI", "GameUI", "SuccessUI_LevelPart", "SuccessUI_LevelPart_GetAppliance", "SuccessUI_KeyUI",
        "SuccessUI_LuckyBox", "SuccessUI_Level", "SuccessUI_BeforeBonus", "SuccessUI_AfterBonus", "RateUI",
        "SettingsUI", "QuitUI", "LoadingUI", "UpgradeUI", "StoreUI"};
    const int waiting = manager->WaitingCount();
    EXPECT_EQ(waiting, static_cast<int>(canvasOrder.size()));
    engine::Transform* canvas = manager->transform();
    EXPECT_EQ(canvas->ChildCount(), 0u);

    // Quit is twelfth in the canvas order, so building it first shows that order of use does not
    // decide position.
    auto* quit = Get<game::BaseUI>(UIType::QuitUI);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(manager->WaitingCount(), waiting - 1);
    EXPECT_FALSE(quit->gameObject()->ActiveSelf());
    EXPECT_EQ(quit->uiState, game::UIState::inactive);
    app.StepFrames(1);
    // 15 waiting, less Quit built on request and the one built by this frame, leaves 13.
    EXPECT_EQ(manager->WaitingCount(), waiting - 2);
    EXPECT_NE(manager->uiArr[static_cast<int>(UIType::LoadingUI)].Get(), nullptr) << "the loading screen comes first";
    app.StepFrames(waiting);
    EXPECT_EQ(manager->WaitingCount(), 0);

    std::vector<std::string> children;
    for (size_t i = 0; i < canvas->ChildCount(); ++i) {
        engine::GameObject* child = canvas->GetChild(i)->gameObject();
        children.push_back(child->Name());
        EXPECT_FALSE(child->ActiveSelf()) << child->Name();
    }
    EXPECT_EQ(children, canvasOrder);
    EXPECT_EQ(manager->gameUI.Get(), Get<game::GameUI>(UIType::GameUI)) << "the HUD the parts reach";

    // A built screen opens as before.
    manager->OpenUI(UIType::QuitUI);
    EXPECT_TRUE(Top(UIType::QuitUI));
    EXPECT_TRUE(quit->gameObject()->ActiveSelf());
}

TEST_F(ScreensTest, HomeShowsTheLevelAndItsFinishedParts) {
    // Level 2 has four parts and two are finished: pips 0 and 1 take the enabled colour, 2 and 3
    // the disabled one, and the fifth is hidden.
    SetProgress(2, 2);
    const int count = game::LevelController::GetCurrLevelPartCount();
    ASSERT_EQ(count, 4);
    manager->OpenUI(UIType::MainUI);
    auto* home = Get<game::MainUI>(UIType::MainUI);
    EXPECT_EQ(home->levelText->text, "LEVEL 2");
    EXPECT_EQ(home->currLevelText->text, "2");
    EXPECT_EQ(home->nextLevelText->text, "3");
    ASSERT_EQ(home->levelPartArr.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* pip = home->levelPartArr[i].Get();
        EXPECT_EQ(pip->gameObject()->ActiveSelf(), i < count) << i;
        if (i < count) {
            EXPECT_EQ(pip->color.g, (i < 2 ? home->levelPartEnableColor : home->levelPartDisableColor).g) << i;
        }
    }
}

TEST_F(ScreensTest, BadgesShowWhatCanBeBought) {
    auto& s = game::ScreenServices::Get();
    game::CurrencyController::SetMoney(300);
    // The coins are 300, so a price of 300 lights the store badge, while 301 or no price does not.
    // Of the upgrade states used here, 0 lights its badge at once and 3 only with a video ready; 1
    // and 2 leave it dark. Polling runs only in the last case, where a 3 waits for a video.
    struct Case {
        std::optional<int> price;
        std::vector<int> upgrades;
        bool video, store, upgrade, polls;
    } cases[] = {
        {300, {1, 2}, true, true, false, false},   {301, {0}, false, false, true, false},
        {std::nullopt, {2, 2, 1}, true, false, false, false}, {100, {3, 1}, true, true, true, false},
        {100, {3}, false, true, false, true},
    };
    auto* home = Get<game::MainUI>(UIType::MainUI);
    for (auto& c : cases) {
        s.nextStorePrice = [p = c.price] { return p; };
        s.upgradeStates = [u = c.upgrades] { return u; };
        Video(c.video);
        manager->OpenUI(UIType::MainUI);
        EXPECT_EQ(home->StoreBadgeShown(), c.store);
        EXPECT_EQ(home->UpgradeBadgeShown(), c.upgrade);
        EXPECT_EQ(home->IsInvoking("CheckVideoReady"), c.polls);
        manager->CloseUI();
        EXPECT_FALSE(home->IsInvoking("CheckVideoReady")) << "no poll outlives its screen";
    }
    // A video that becomes ready lights the badge.
    Video(false);
    // The services still hold the last case, a single state 3, so the badge starts dark and the
    // poll runs.
    manager->OpenUI(UIType::MainUI);
    Video(true);
    // Slightly over a second gives the poll time to ask again; once the badge is lit the poll
    // stops.
    Step(1.1f);
    EXPECT_TRUE(home->UpgradeBadgeShown());
    EXPECT_FALSE(home->IsInvoking("CheckVideoReady"));
}

TEST_F(ScreensTest, PlayStartsOneTransition) {
    auto* home = Get<game::MainUI>(UIType::MainUI);
    manager->OpenUI(UIType::MainUI);
    Step(0.5f);
    // Taken after home has opened, so that only what the taps cause is counted.
    int opened = static_cast<int>(manager->OpenedUI().size());
    home->ClickStartBtn(0);
    // The first tap locks the screen; the repeat and the two other buttons must add no opening of
    // their own.
    home->ClickStartBtn(0);
    home->ClickSettingsBtn(0);
    home->ClickStoreBtn(0);
    Step(0.5f);
    auto& o = manager->OpenedUI();
    ASSERT_EQ(static_cast<int>(o.size()), opened + 1);
    EXPECT_EQ(o.back(), UIType::GameUI);
}

TEST_F(ScreensTest, TheStoreButtonOpensTheStoreOnceBehindTheFade) {
    auto* home = Get<game::MainUI>(UIType::MainUI);
    manager->OpenUI(UIType::MainUI);
    Step(0.5f);
    int opened = static_cast<int>(manager->OpenedUI().size());
    home->ClickStoreBtn(0);
    home->ClickStoreBtn(0);
    home->ClickStartBtn(0);
    EXPECT_FALSE(home->comingSoonItem->ActiveSelf()) << "the store is there";
    EXPECT_TRUE(home->IsStopOption());
    Step(0.2f);
    EXPECT_TRUE(Top(UIType::MainUI)) << "the store opens when the fade covers the screen";
    Step(0.3f);
    EXPECT_TRUE(Top(UIType::StoreUI));
    // Leaves time for a second opening to show up, had one of the later taps got through.
    Step(0.5f);
    EXPECT_EQ(static_cast<int>(manager->OpenedUI().size()), opened + 1);
}

TEST_F(ScreensTest, RateDialogOpensOnceAfterTheEntryAnimation) {
    game::LevelController::State().isOpenRate = true;
    manager->OpenUI(UIType::MainUI);
    // The dialog appears between 0.3 and 0.55 seconds after home opens, and the request flag is
    // cleared so that it is not shown again.
    Step(0.3f);
    EXPECT_FALSE(Top(UIType::RateUI));
    Step(0.25f);
    EXPECT_TRUE(Top(UIType::RateUI));
    EXPECT_FALSE(game::LevelController::State().isOpenRate);
    EXPECT_EQ(Get<game::MainUI>(UIType::MainUI)->uiState, game::UIState::freeze);
    Step(0.6f);
    app.Back();  // closes without submitting
    Step(0.7f);
    EXPECT_TRUE(Top(UIType::MainUI));
    EXPECT_FALSE(game::LevelController::State().isSubmitRate);
    Step(0.5f);
    // Home was frozen under the dialog; its input must come back once the dialog has gone.
    EXPECT_FALSE(Get<game::MainUI>(UIType::MainUI)->IsStopOption());
}

TEST_F(ScreensTest, SettingsTogglesSaveOnAndOffAndIgnoreBackWhileOpening) {
    manager->OpenUI(UIType::MainUI);
    Step(0.5f);
    manager->OpenUI(UIType::SettingsUI);
    auto* settings = Get<game::SettingsUI>(UIType::SettingsUI);
    app.Back();
    EXPECT_TRUE(Top(UIType::SettingsUI)) << "the back key waits for the window";
    Step(0.8f);
    settings->ClickSoundsBtn(0);
    // The default of 0 stands for a missing key, so -1 for off and 1 for on both prove a write.
    EXPECT_EQ(engine::SavedSettings::GetInt("SoundData", 0), -1);
    EXPECT_TRUE(settings->soundsUnselectItem->ActiveSelf());
    settings->ClickSoundsBtn(0);
    EXPECT_EQ(engine::SavedSettings::GetInt("SoundData", 0), 1);
    settings->ClickHapticBtn(0);
    EXPECT_EQ(engine::SavedSettings::GetInt("HapicData", 0), -1);
    app.Back();
    Step(0.5f);
    EXPECT_TRUE(Top(UIType::MainUI));
}

TEST_F(ScreensTest, BackOnHomeAsksToQuit) {
    manager->OpenUI(UIType::MainUI);
    app.Back();
    EXPECT_FALSE(Top(UIType::QuitUI)) << "ignored during the entry animation";
    Step(0.5f);
    app.Back();
    EXPECT_TRUE(Top(UIType::QuitUI));
    Step(0.6f);
    app.Back();
    Step(0.6f);
    EXPECT_TRUE(Top(UIType::MainUI));
}

class LevelPartScreenTest : public ScreensTest {
protected:
    game::SuccessUI_LevelPart* Open(int level, int part) {
        // Progress comes first, since the screen works out its reward and unlock percentages as it
        // opens.
        SetProgress(level, part);
        manager->OpenUI(UIType::SuccessUI_LevelPart);
        return Get<game::SuccessUI_LevelPart>(UIType::SuccessUI_LevelPart);
    }
};

TEST_F(LevelPartScreenTest, ATripledRewardIsStoredBeforeTheCoinsFly) {
    auto* s = Open(1, 1);
    ASSERT_EQ(s->moneyCount, game::LevelController::GetLevelPartMoney());
    // A fixed amount in place of the level's own, so tripling gives 3 x 85 = 255.
    s->moneyCount = 85;
    s->ClickCollectBtn(0);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 0) << "input is locked while the items pop in";
    Step(0.5f);
    s->ClickAdBtn(0);
    game::AdsController::FinishRewardVideoAd();
    engine::EventCenter::Broadcast("OnFinishVideoAd", game::RewardVideoAdType::MoneyX3);
    EXPECT_EQ(s->moneyCountText->text, "+255");
    EXPECT_EQ(s->moneyCountTextShadow->text, "+255");
    EXPECT_EQ(game::CurrencyController::GetMoney(), 255);
    EXPECT_EQ(common->flyAnimaCount, 1);
    // Collecting after the reward must not add the plain 85 on top, which would make 340.
    s->ClickCollectBtn(0);
    Step(3.0f);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 255);
    EXPECT_TRUE(Top(UIType::MainUI));
    EXPECT_EQ(loads, 1) << "the next appliance is on the bench";
}

TEST_F(LevelPartScreenTest, ALateRewardAfterThePlainCollectPaysNothing) {
    auto* s = Open(1, 1);
    s->moneyCount = 40;
    Step(0.5f);
    s->ClickAdBtn(0);
    EXPECT_TRUE(s->IsStopOption());
    Step(2.6f);  // no reward came: input is back
    EXPECT_FALSE(s->IsStopOption());
    s->ClickCollectBtn(0);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 40);
    // The reward arrives after 40 has been paid the plain way; the screen is settled, so the
    // balance, the flight count and the load count must all stay put.
    engine::EventCenter::Broadcast("OnFinishVideoAd", game::RewardVideoAdType::MoneyX3);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 40);
    EXPECT_EQ(common->flyAnimaCount, 1) << "no second flight, no second chain";
    Step(4.0f);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 40);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(Top(UIType::MainUI));
}

TEST_F(LevelPartScreenTest, RewardsForOtherPurposesAreIgnored) {
    auto* s = Open(1, 1);
    Step(0.5f);
    engine::EventCenter::Broadcast("OnFinishVideoAd", game::RewardVideoAdType::Bonus);
    EXPECT_FALSE(s->IsPaid());
    EXPECT_EQ(game::CurrencyController::GetMoney(), 0);
}

TEST_F(LevelPartScreenTest, UnlockProgressFillsAndFullProgressShowsTheNewAppliance) {
    // The microwave is there from the start; appliance 1 comes with level 1's third part.
    SetProgress(1, 2);
    game::LevelController::State().applianceUnlockDataList = {{4, 1, 0}, {1, 1, 2}};
    const int level = 1, part = 2;
    auto progress = game::LevelController::GetApplianceProgress(level, part);
    ASSERT_TRUE(progress);
    // These two values fix the range the counter must run through, from 50 to 100.
    ASSERT_EQ(progress->lastPercent, 50);
    ASSERT_EQ(progress->currPercent, 100);
    auto* s = Open(level, part);
    EXPECT_TRUE(s->isCollectAppliance);
    EXPECT_TRUE(s->isNewAppliance);
    EXPECT_EQ(game::LevelController::State().unlockNewApplianceID, progress->applianceID);
    EXPECT_EQ(s->percentText->text, std::to_string(progress->lastPercent) + "%");
    Step(0.9f);
    // stoi reads the digits and stops at the percent sign. At 0.9 seconds the count must be
    // strictly between its ends; one second later it reads 100.
    int mid = std::stoi(s->percentText->text);
    EXPECT_GT(mid, progress->lastPercent);
    EXPECT_LT(mid, 100);
    Step(1.0f);
    EXPECT_EQ(s->percentText->text, "100%");
    s->ClickAdBtn(0);  // no video: nothing
    EXPECT_FALSE(s->IsPaid());
    Step(4.0f);  // the plain collect button has arrived
    s->ClickCollectBtn(0);
    Step(3.0f);
    // A newly unlocked appliance sends collecting to its own screen, where an ordinary part
    // returns to home.
    EXPECT_TRUE(Top(UIType::SuccessUI_LevelPart_GetAppliance));
}

}  // namespace

namespace {

// The developer items follow their switches; the level-part chooser plays any
// level part of any appliance in a few taps.
TEST_F(ScreensTest, DeveloperItemsFollowTheirSwitchesAndReachAnyLevelPart) {
    manager->OpenUI(UIType::MainUI);
    auto* home = Get<game::MainUI>(UIType::MainUI);
    game::DevPanel* dev = home->devPanel.Get();
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->devBtn->ActiveSelf()) << "no switch, no developer item";
    auto* switches = W().CreateObject("TestController")->AddComponent<game::TestController>();
    switches->freeSetLevelEntity = true;
    switches->freeSetMoney = true;
    // Home was already open when the switches were set, so it is left and reopened to take them
    // up.
    manager->OpenUI(UIType::GameUI);  // away and back home
    manager->OpenUI(UIType::MainUI);
    app.StepFrames(30);
    ASSERT_TRUE(dev->devBtn->ActiveSelf());
    EXPECT_FALSE(dev->panel->ActiveSelf()) << "hidden on every opening";
    dev->devBtn->GetComponent<game::ButtonListener>()->Click();
    ASSERT_TRUE(dev->panel->ActiveSelf());
    EXPECT_TRUE(dev->entityRow->ActiveSelf());
    EXPECT_TRUE(dev->moneyRow->ActiveSelf());
    EXPECT_FALSE(dev->levelRow->ActiveSelf());
    EXPECT_FALSE(dev->vibrateRow->ActiveSelf());
    dev->Click(game::DevPanel::kMoneyAdd1000);
    EXPECT_EQ(game::CurrencyController::GetMoney(), 1000);
    EXPECT_EQ(dev->moneyText->text, "COINS 1000");
    // Third level part of the first appliance, then play.
    dev->Click(game::DevPanel::kPartNext);
    dev->Click(game::DevPanel::kPartNext);
    const std::vector<int>* parts = game::DataManager::GetApplianceLevelPartIDList(dev->ApplianceID());
    // Guards the index 2 used below against a missing or short list.
    ASSERT_TRUE(parts && parts->size() > 2);
    EXPECT_EQ(dev->LevelPartID(), (*parts)[2]);
    EXPECT_EQ(dev->levelPartText->text, "PART " + std::to_string((*parts)[2]));
    dev->Click(game::DevPanel::kPartPlay);
    EXPECT_EQ(game::LevelController::GetCurrLevelPart(), (*parts)[2]);
    EXPECT_FALSE(dev->panel->ActiveSelf());
    app.StepFrames(120);
    EXPECT_TRUE(Top(UIType::GameUI)) << "the chosen level part is being played";
}

}  // namespace
