// The key boxes, the lucky box and the level success screen on the real
// canvas, without a renderer: what each pays, when it refuses, and rewards
// that come too late.
#include <algorithm>
#include <string>

#include "UIFixture.h"
#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"
#include "engine/prefab/Prefab.h"
#include "game/base/ResourcesTool.h"
#include "game/tools/ToolComponents.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/SuccessUI_KeyUI.h"
#include "game/ui/SuccessUI_Level.h"
#include "game/ui/SuccessUI_LuckyBox.h"
#include "game/tools/ToolController.h"

namespace {
using game::CurrencyController;
using game::RewardVideoAdType;
using game::UIType;

// Builds the reward screens with real tools, skins and currency. The tests play the player's taps
// and the end of a video, so that rewards can also come at the wrong time.
class RewardScreensTest : public uitest::UITest {
protected:
    void SetUp() override {
        native->answers = {{"internalIsVideoAdsReady", true}};
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        // The real tools and skins: the key screen shows the skin it gives.
        game::RegisterToolComponents();
        // The loader is static, like the current native activity; TearDown resets both so that
        // nothing reaches into the next test.
        game::ResourcesTool::SetModelLoader([](std::string_view path) { return engine::Prefab::Instantiate(path); });
        engine::GameObject* tc = W().CreateObject("ToolController");
        tc->SetActive(false);
        tools = tc->AddComponent<game::ToolController>();
        for (int i = 0; i < game::ToolController::paintColorCount; ++i) {
            auto tex = std::make_shared<engine::Texture>(2, 2, engine::TextureFormat::RGBA32, false);
            // Gives each colour its own shade, so a can's contents can be told from its blue value
            // alone. Index 3, for example, gets a blue of 0.9 - 0.3 = 0.6.
            tex->Fill({0.1f * i, 0.5f, 0.9f - 0.1f * i, 1});
            tools->paintTextureArr.push_back(tex);
        }
        tc->SetActive(true);
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        common = manager->commonUI.Get();
        app.StepFrames(1);
        key = game::GetScreen<game::SuccessUI_KeyUI>(UIType::SuccessUI_KeyUI);
        lucky = game::GetScreen<game::SuccessUI_LuckyBox>(UIType::SuccessUI_LuckyBox);
        level = game::GetScreen<game::SuccessUI_Level>(UIType::SuccessUI_Level);
    }
    void TearDown() override {
        game::NativeActivity::SetCurrent(nullptr);
        game::ResourcesTool::SetModelLoader(nullptr);
    }

    bool Top(UIType t) {
        UIType top;
        // TopType writes to top and reports success, and the comparison is made only after that,
        // so a manager with no open screen simply gives false.
        return manager->TopType(top) && top == t;
    }
    // The player watches the video they asked for to its end.
    void WatchVideo() { game::AdsController::FinishRewardVideoAd(); }
    // A reward for `type` arriving whatever the screen is doing.
    void LateReward(RewardVideoAdType type) {
        // Sets the type by hand because no button was pressed. WatchVideo does not do this and
        // relies on the type left by the screen's own request.
        game::AdsController::State().currVideoAdType = type;
        game::AdsController::FinishRewardVideoAd();
    }
    void UnlockAllSkins() {
        for (int id : tools->GetLockedDriverIDs()) tools->UnlockToolSkin(1, id);
    }
    void UnlockAllColors() {
        for (int id : tools->GetLockedColorIDs()) tools->UnlockPaintColor(id);
    }
    // Counts the recorded analytics events with this key and value. The method name is compared
    // first, so the arguments of other native calls are not read.
    int Events(const std::string& key_, const std::string& value) const {
        int n = 0;
        for (auto& c : native->calls)
            n += c.method == "flurryLogEventMap" && std::get<std::string>(c.args[1]) == key_ &&
                 std::get<std::string>(c.args[2]) == value;
        return n;
    }
    // Three keys and the key screen opened, its boxes live.
    void OpenKeyScreen() {
        CurrencyController::Init();
        // Written straight into the state, so that the screen opens with exactly three keys
        // whatever the test did before. Opening the screen spends them.
        CurrencyController::State().keyCount = 3;
        manager->OpenUI(UIType::SuccessUI_KeyUI);
        Step(0.5f);
        ASSERT_TRUE(Top(UIType::SuccessUI_KeyUI));
        // Taps are ignored while the screen blocks its options, so a test may go on only when that
        // is over. The tests wrap this helper in ASSERT_NO_FATAL_FAILURE, because a failed assert
        // in here ends just the helper.
        ASSERT_FALSE(key->IsStopOption());
    }
    // Opens closed boxes from the first on (skipping the best one unless asked) and lets their coins land.
    void OpenBoxes(int n, bool includeBest = false) {
        // A box is tapped when its id is still in the list of closed ones, and n goes down for
        // tapped boxes alone. With no best box, calls of 3 open 0 to 2, then 3 to 5, then 6 to 8.
        for (int id = 0; n > 0 && id < game::SuccessUI_KeyUI::kCellCount; ++id) {
            // The best box would bring up the skin panel, which blocks the boxes behind it. When
            // no skin is on offer the index is -1 and nothing is skipped.
            if (!includeBest && id == key->bestRewardIndex) continue;
            if (std::find(key->keyUIItemIndexList.begin(), key->keyUIItemIndexList.end(), id) == key->keyUIItemIndexList.end())
                continue;
            key->ClickKeyItem(id);
            --n;
            Step(0.1f);
        }
        // Long enough for the last coins to land, so that the money can be read after the call.
        Step(3.0f);
    }
    // False for an empty reference and also for an object that is on but sits under a hidden
    // parent.
    bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }

    game::ToolController* tools = nullptr;
    game::SuccessUI_KeyUI* key = nullptr;
    game::SuccessUI_LuckyBox* lucky = nullptr;
    game::SuccessUI_Level* level = nullptr;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

TEST_F(RewardScreensTest, KeyScreenSpendsTheKeysAndIgnoresTapsPastThem) {
    SetProgress(1, 1);
    // With no locked skin left there is no best reward, so all nine boxes hold coins and the
    // header shows its other face.
    UnlockAllSkins();
    CurrencyController::SetMoney(0);
    ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
    EXPECT_EQ(CurrencyController::GetKey(), 0) << "the keys are spent when the screen opens";
    EXPECT_EQ(key->bestRewardIndex, -1);
    EXPECT_TRUE(Shown(key->noneBestRewardItems));
    EXPECT_FALSE(Shown(key->bestRewardItems));
    ASSERT_EQ(key->keyUIItemList.size(), 9u);
    OpenBoxes(3);
    EXPECT_EQ(key->unlockCount, 3);
    EXPECT_EQ(key->KeysLeft(), 0);
    for (auto& img : key->keyImageArr) EXPECT_EQ(img->spritePath, key->keyDisableSprite);
    const int paid = CurrencyController::GetMoney();
    EXPECT_EQ(paid, key->CoinsPaid());
    // Taps opened and closed boxes alike. With no keys left, neither kind may change the count or
    // the money.
    for (int id = 0; id < 9; ++id) key->ClickKeyItem(id);
    Step(2.0f);
    EXPECT_EQ(key->unlockCount, 3) << "no key is left for a fourth box";
    EXPECT_EQ(CurrencyController::GetMoney(), paid);
    EXPECT_TRUE(key->IsOffering()) << "the video for three more keys is offered";
}

TEST_F(RewardScreensTest, WithEverySkinUnlockedEveryBoxPaysCoinsInFivesFromFiftyToFiveHundred) {
    SetProgress(1, 1);
    UnlockAllSkins();
    // Four visits with nine boxes each put 36 amounts through the range check, and each visit's
    // total is compared with its own starting money.
    for (int visit = 0; visit < 4; ++visit) {
        const int before = CurrencyController::GetMoney();
        ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
        OpenBoxes(3);
        // Three boxes come from the keys and two videos give three more each: 3 + 2 x 3 = 9.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(key->IsOffering());
            key->ClickAdBtn(0);
            WatchVideo();
            Step(0.5f);
            OpenBoxes(3);
        }
        EXPECT_EQ(key->unlockCount, 9);
        for (auto& r : key->keyUIItemList) {
            ASSERT_TRUE(Shown(r->moneyItem)) << "every box paid coins";
            const int amount = std::stoi(r->moneyCount->text);
            EXPECT_EQ(amount % 5, 0) << amount;
            EXPECT_GE(amount, 50);
            EXPECT_LE(amount, 500);
        }
        EXPECT_EQ(CurrencyController::GetMoney() - before, key->CoinsPaid());
        manager->OpenUI(UIType::MainUI);
    }
}

TEST_F(RewardScreensTest, AtMostTwoVideosThenContinueAfterTheNinthBox) {
    SetProgress(1, 1);
    UnlockAllSkins();
    ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
    const std::string videos = "Ads_GetExtraKey";
    for (int round = 0; round < 2; ++round) {
        OpenBoxes(3);
        ASSERT_TRUE(key->IsOffering()) << round;
        EXPECT_TRUE(Shown(key->adItems));
        EXPECT_FALSE(Shown(key->continueItems));
        key->ClickAdBtn(0);
        WatchVideo();
        EXPECT_EQ(key->showADTimes, round + 1);
        EXPECT_EQ(key->KeysLeft(), 3);
        EXPECT_FALSE(Shown(key->adItems));
    }
    OpenBoxes(3);
    EXPECT_EQ(key->unlockCount, 9);
    EXPECT_FALSE(key->IsOffering()) << "no third video";
    EXPECT_TRUE(Shown(key->continueItems));
    // Noted before the extra tap, so the comparison shows that the tap asked for no third video.
    // The stray reward after it must not count either.
    const int requests = Events("Ads_VideoPlay", videos);
    key->ClickAdBtn(0);
    LateReward(RewardVideoAdType::AddKey);
    EXPECT_EQ(key->showADTimes, 2);
    EXPECT_EQ(Events("Ads_VideoPlay", videos), requests);
    key->ClickContinueBtn(0);
    Step(0.5f);
    EXPECT_TRUE(common->IsPlayFade()) << "the chain ends at level 1 part 1";
}

TEST_F(RewardScreensTest, TheBestRewardBoxUnlocksAndEquipsTheSkinAndItsPanelBlocksTheBoxes) {
    SetProgress(1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
    ASSERT_GE(key->bestRewardIndex, 0) << "a fresh player has locked skins";
    const int skin = key->bestRewardId;
    // Taken before the box is opened, since the skin leaves this list once it is unlocked.
    const auto locked = tools->GetLockedDriverIDs();
    ASSERT_NE(std::find(locked.begin(), locked.end(), skin), locked.end());
    EXPECT_TRUE(Shown(key->bestRewardItems));
    EXPECT_NE(key->bestRewardModel->Model(), nullptr) << "the header shows the skin";
    key->ClickKeyItem(key->bestRewardIndex);
    EXPECT_TRUE(key->IsStopOption());
    // Picks a box that is surely not the best one: box 0, unless that is the best, and then box 1.
    const int other = key->bestRewardIndex == 0 ? 1 : 0;
    key->ClickKeyItem(other);
    EXPECT_EQ(key->unlockCount, 1) << "no box opens while the skin is revealed";
    Step(2.0f);
    EXPECT_TRUE(tools->IsToolSkinUnLock(skin));
    EXPECT_EQ(tools->GetCurrToolSkinID(1), skin) << "the screwdriver wears it at once";
    EXPECT_EQ(Events("Screwdriver_KeyBox", "times"), 1);
    ASSERT_TRUE(key->isShowBestRewardUI);
    ASSERT_TRUE(Shown(key->newToolUIBg));
    EXPECT_FALSE(key->IsStopOption()) << "the collect button is live";
    // The options are live again at this point, so it is the open panel that has to stop this tap,
    // not the general block tested before.
    key->ClickKeyItem(other);
    Step(1.0f);
    EXPECT_EQ(key->unlockCount, 1) << "the panel blocks the boxes behind it";
    key->ClickNewToolCollectBtn(0);
    Step(0.6f);
    EXPECT_FALSE(Shown(key->newToolUIBg));
    key->ClickKeyItem(other);
    EXPECT_EQ(key->unlockCount, 2);
}

TEST_F(RewardScreensTest, CollectingTheSkinAfterTheThirdBoxOffersTheVideoAtOnce) {
    SetProgress(1, 1);
    ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
    ASSERT_GE(key->bestRewardIndex, 0);
    // Uses two of the three keys on coin boxes and leaves the last one for the best box, so that
    // the skin panel comes up exactly when the keys run out.
    OpenBoxes(2);
    key->ClickKeyItem(key->bestRewardIndex);
    Step(3.0f);
    EXPECT_FALSE(key->IsOffering()) << "nothing is offered under the panel";
    key->ClickNewToolCollectBtn(0);
    // Checked without a step: closing the panel itself brings up the offer that was held back.
    EXPECT_TRUE(key->IsOffering());
    EXPECT_TRUE(Shown(key->adItems));
}

TEST_F(RewardScreensTest, KeysThatArriveAfterNoThanksOpenNothing) {
    SetProgress(1, 1);
    UnlockAllSkins();
    ASSERT_NO_FATAL_FAILURE(OpenKeyScreen());
    OpenBoxes(3);
    ASSERT_TRUE(key->IsOffering());
    key->ClickAdBtn(0);   // the video starts...
    Step(2.6f);           // ...gives no reward in time, and input comes back
    Step(2.5f);           // the no-thanks button has appeared
    key->ClickNoThanksBtn(0);
    LateReward(RewardVideoAdType::AddKey);
    EXPECT_EQ(key->showADTimes, 0);
    EXPECT_EQ(key->KeysLeft(), 0);
    // Box 8 is still closed, since the three keys went to boxes 0 to 2. It would open if the late
    // reward had added a key.
    key->ClickKeyItem(8);
    EXPECT_EQ(key->unlockCount, 3);
    Step(0.5f);
    EXPECT_TRUE(common->IsPlayFade()) << "the chain went on";
}

TEST_F(RewardScreensTest, LuckyBoxHoldsALockedColourUntilEveryColourIsUnlocked) {
    SetProgress(2, 2);
    const int before = CurrencyController::GetMoney();
    manager->OpenUI(UIType::SuccessUI_LuckyBox);
    Step(0.6f);
    // The prize is either a colour or money, and the unused one of the two is -1.
    ASSERT_GE(lucky->colorIndex, 0);
    EXPECT_EQ(lucky->moneyCount, -1);
    // Copied, because the screen picks a new prize on a later visit and the checks below are about
    // this one.
    const int color = lucky->colorIndex;
    EXPECT_FALSE(tools->IsPaintColorUnlock(color));
    const engine::Color want = tools->GetPaintColor(color);
    EXPECT_NEAR(lucky->painterMeshRenderer->GetMaterial()->GetMainColor().b, want.b, 1e-3f) << "the can holds that colour";
    lucky->ClickAdBtn(0);
    WatchVideo();
    // Checked before a frame runs: the prize is saved when the reward arrives, so leaving during
    // the animation cannot lose it.
    EXPECT_TRUE(tools->IsPaintColorUnlock(color)) << "stored before the animation";
    EXPECT_EQ(Events("Color_LuckyBox", "times"), 1);
    Step(3.0f);
    EXPECT_TRUE(Shown(lucky->colorItem));
    EXPECT_FALSE(Shown(lucky->moneyItem));
    lucky->ClickContinueBtn(0);
    Step(0.5f);
    EXPECT_TRUE(common->IsPlayFade());
    EXPECT_EQ(CurrencyController::GetMoney(), before);

    manager->OpenUI(UIType::MainUI);
    // With no locked colour left the box falls back to money, three times the reward for the level
    // part.
    UnlockAllColors();
    manager->OpenUI(UIType::SuccessUI_LuckyBox);
    EXPECT_EQ(lucky->colorIndex, -1);
    EXPECT_EQ(lucky->moneyCount, 3 * game::LevelController::GetLevelPartMoney());
    EXPECT_EQ(lucky->moneyCountText->text, "+" + std::to_string(lucky->moneyCount));
    Step(0.6f);
    lucky->ClickAdBtn(0);
    WatchVideo();
    EXPECT_EQ(CurrencyController::GetMoney(), before + lucky->moneyCount);
}

// The subtitle asks for the video; it leaves once the box has opened and is back on the next visit.
TEST_F(RewardScreensTest, LuckyBoxSubtitleAsksForTheVideoOnlyWhileTheBoxIsShut) {
    SetProgress(2, 2);
    // The subtitle is shrunk to nothing and not switched off, so its scale tells whether the
    // player can see it.
    auto subtitle = [&] { return lucky->descItem->transform()->LocalScale().x; };
    // The second visit is the real check: a scale left at 0 by the first would fail there.
    for (int visit = 0; visit < 2; ++visit) {
        manager->OpenUI(UIType::SuccessUI_LuckyBox);
        Step(0.6f);
        ASSERT_TRUE(Shown(lucky->descItem));
        EXPECT_NEAR(subtitle(), 1.0f, 1e-3f) << "visit " << visit;
        EXPECT_NEAR(lucky->lineItem->transform()->LocalScale().x, 1.0f, 1e-3f);
        EXPECT_EQ(lucky->descItem->GetComponentInChildren<engine::ui::Text>()->text, "Watch a video to open it");
        lucky->ClickAdBtn(0);
        WatchVideo();
        ASSERT_TRUE(lucky->IsOpened());
        Step(3.0f);
        EXPECT_NEAR(subtitle(), 0.0f, 1e-3f) << "visit " << visit << ": the opened box asks for nothing";
        EXPECT_NEAR(lucky->lineItem->transform()->LocalScale().x, 0.0f, 1e-3f) << "its underline goes with it";
        EXPECT_TRUE(Shown(lucky->rewardItem));
        manager->OpenUI(UIType::MainUI);
    }
}

TEST_F(RewardScreensTest, LuckyBoxNoThanksLosesThePrizeEvenIfAVideoPaysLate) {
    SetProgress(2, 2);
    const int before = CurrencyController::GetMoney();
    manager->OpenUI(UIType::SuccessUI_LuckyBox);
    Step(0.6f);
    const int color = lucky->colorIndex;
    lucky->ClickNothanksBtn(0);
    EXPECT_FALSE(lucky->IsDeclined()) << "no thanks appears 2 s after the video button";
    // Together with the first 0.6 s this makes 3.2 s, enough for the button to have appeared. The
    // earlier press came too soon and had to be ignored.
    Step(2.6f);
    lucky->ClickNothanksBtn(0);
    ASSERT_TRUE(lucky->IsDeclined());
    // The reward has the right type for this screen, so the refusal alone has to keep it from
    // paying.
    LateReward(RewardVideoAdType::LuckyBox);
    EXPECT_FALSE(tools->IsPaintColorUnlock(color));
    EXPECT_EQ(Events("Color_LuckyBox", "times"), 0);
    EXPECT_EQ(CurrencyController::GetMoney(), before);
}

TEST_F(RewardScreensTest, LevelSuccessNamesTheFinishedLevelAndPaysOnlyByVideo) {
    struct Case {
        // Progress already points to the next level when this screen opens, so the title shows one
        // less: progress 11 gives level 10.
        int current;
        const char* title;
    } cases[] = {{2, "LEVEL 1 COMPLETE!"}, {4, "LEVEL 3 COMPLETE!"}, {11, "LEVEL 10 COMPLETE!"}};
    for (auto& c : cases) {
        SetProgress(c.current, 0);
        manager->OpenUI(UIType::SuccessUI_Level);
        EXPECT_EQ(level->tittle->text, c.title);
        EXPECT_EQ(level->moneyText->text, "$" + std::to_string(game::LevelController::GetLevelMoney()));
        manager->OpenUI(UIType::MainUI);
    }
    // Declined: nothing, even when a video pays afterwards.
    SetProgress(4, 0);
    int before = CurrencyController::GetMoney();
    manager->OpenUI(UIType::SuccessUI_Level);
    Step(1.2f);
    level->ClickNoThanksBtn(0);
    EXPECT_FALSE(level->IsDeclined()) << "no thanks appears 2 s after the video button";
    Step(2.2f);
    level->ClickNoThanksBtn(0);
    ASSERT_TRUE(level->IsDeclined());
    LateReward(RewardVideoAdType::MoneyBag);
    Step(0.5f);
    EXPECT_EQ(CurrencyController::GetMoney(), before);
    EXPECT_TRUE(common->IsPlayFade());
    // Lets the fade and the change of screen after the refusal run out before the same screen is
    // opened again.
    Step(3.0f);
    // Watched: the level reward, stored before the coins fly.
    SetProgress(4, 0);
    manager->OpenUI(UIType::SuccessUI_Level);
    Step(1.2f);
    // Read again here, as the amount noted before the refused visit belongs to that visit.
    before = CurrencyController::GetMoney();
    level->ClickAdBtn(0);
    WatchVideo();
    EXPECT_EQ(CurrencyController::GetMoney(), before + game::LevelController::GetLevelMoney());
    // The type is right and the screen is still open, so this shows that the screen itself
    // remembers having paid.
    LateReward(RewardVideoAdType::MoneyBag);
    EXPECT_EQ(CurrencyController::GetMoney(), before + game::LevelController::GetLevelMoney()) << "paid once";
}

TEST_F(RewardScreensTest, EachScreenIgnoresRewardsForOtherPurposes) {
    SetProgress(2, 2);
    manager->OpenUI(UIType::SuccessUI_LuckyBox);
    Step(0.6f);
    const int color = lucky->colorIndex;
    // None of these is the lucky box's own type. The screen has to stay shut for them, or a video
    // watched elsewhere would open it.
    for (auto t : {RewardVideoAdType::MoneyX3, RewardVideoAdType::AddKey, RewardVideoAdType::MoneyBag})
        LateReward(t);
    EXPECT_FALSE(lucky->IsOpened());
    EXPECT_FALSE(tools->IsPaintColorUnlock(color));
}

}  // namespace
