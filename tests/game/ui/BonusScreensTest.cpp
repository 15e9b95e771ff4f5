// The bonus level on the real canvas: the offer after the third level part
// from level 2 on, entered by its video or declined, the bonus appliance with
// its own look, the result screen that pays, and the level that goes on where
// it was.
#include <algorithm>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/SuccessUI_Bonus.h"

namespace {
using game::UIType;

// Reports through a pointer whether the appliance got its bonus look. The constructor clears the
// flag, so each newly loaded appliance counts as normal until SetBonus() is called on it; the flag
// therefore describes the latest one loaded. It lives in the fixture, not in the model, and can
// still be read after the model is replaced.
struct BonusModel : uitest::FakeModel {
    bool* bonus;
    BonusModel(int* loads, bool* b) : FakeModel(loads), bonus(b) { *bonus = false; }
    void SetBonus() override { *bonus = true; }
};

class BonusScreensTest : public uitest::UITest {
protected:
    // The appliance hook, the native recorder and the platform and ads objects are set up before
    // the screens are built, and one frame runs before any progress is set. Shadows start at All,
    // so a test can tell the offer's Disable from the restored value.
    void SetUp() override {
        game::LevelController::Hooks h;
        h.loadAppliance = [this](const std::string&) { return std::make_unique<BonusModel>(&loads, &bonusLook); };
        game::LevelController::SetHooks(std::move(h));
        game::NativeActivity::SetCurrent(native);
        W().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        app.StepFrames(1);
        engine::QualitySettings::Current().shadows = engine::ShadowQuality::All;
        // Level 2 with its third level part just finished: the index has moved on to 3.
        SetProgress(2, 3);
        // Noted before the bonus can change the current part; the first test looks for this number
        // in the log once the bonus is over.
        preOfferPart = game::LevelController::GetCurrLevelPart();
        game::LevelController::LoadAppliance(false);
    }
    // False as well when no screen is open, because TopType() then reports failure and top is
    // never read.
    bool Top(UIType t) {
        UIType top;
        return manager->TopType(top) && top == t;
    }
    game::SuccessUI_BeforeBonus* Offer() {
        return game::GetScreen<game::SuccessUI_BeforeBonus>(UIType::SuccessUI_BeforeBonus);
    }
    // The level part's screen hands over: the chain opens the offer, which settles.
    game::SuccessUI_BeforeBonus* OpenOffer() {
        // Asks the success chain what follows step 1 instead of opening the offer directly, so the
        // test also fails if the chain stops leading here.
        game::UIType next;
        EXPECT_TRUE(game::SuccessBaseUI::NextInChain(1, next));
        EXPECT_EQ(next, UIType::SuccessUI_BeforeBonus);
        manager->OpenUI(next);
        Step(4.0f);  // banner, title, video button and, 2 s later, no thanks
        return Offer();
    }
    // The fallback of -99 keeps a missing key apart from a saved 0.
    int SavedInt(const std::string& key) { return engine::SavedSettings::GetInt(key, -99); }

    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
    bool bonusLook = false;
    int preOfferPart = 0;
};

// Walks the whole paid path: offer, video, bonus repair, result screen, payment and return to the
// home screen. Progress in memory and in the saved settings must come out as it went in, with
// level 2 and part index 3.
TEST_F(BonusScreensTest, TheOfferPaysWhatItSaysAndTheLevelGoesOnWhereItWas) {
    native->answers["internalIsVideoAdsReady"] = true;
    const int savedLevel = SavedInt(game::ConstantVar::Prefs::CurrLevel);
    const int savedPart = SavedInt(game::ConstantVar::Prefs::CurrLevelPart);
    game::SuccessUI_BeforeBonus* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(Top(UIType::SuccessUI_BeforeBonus));
    // Copied now, because it is compared with the result screen's amount long after the offer has
    // closed.
    const std::string offered = offer->rewardMoneyCount->text;
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable) << "no shadows while shown";
    const int bonusPart = game::LevelController::State().currBonusLevelPartID;
    EXPECT_GT(bonusPart, 0);

    // The video is watched to its end.
    offer->ClickAdBtn(0);
    // The recorder lists the native methods called so far, which shows that the click really asked
    // for the video.
    const auto calls = native->Methods();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "internalShowVideoAds"), calls.end());
    // Plays the part of the native side, which reports the closed video by a message to the
    // platform object. The "Bonus" argument says which reward was earned.
    game::Platform::SendMessage(game::Platform::kObjectName, "VideoAdsClosedCallBack", std::string("Bonus"));
    Step(2.0f);  // the wipe: the bonus appliance goes on the bench behind it
    EXPECT_TRUE(Top(UIType::GameUI));
    EXPECT_TRUE(game::LevelController::State().isBonusLevel);
    EXPECT_TRUE(bonusLook) << "the bonus appliance wears its bonus look";
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::All) << "restored when entered";

    // The bonus appliance is repaired: its result screen instead of the level part's.
    game::LevelController::FinishGroup();
    // The flag is still true at this call and selects the bonus result. It is false once that
    // screen is up, so it has to be read before the screen opens.
    manager->OpenLevelPartSuccess(game::LevelController::State().isBonusLevel);
    Step(1.0f);
    auto* result = game::GetScreen<game::SuccessUI_AfterBonus>(UIType::SuccessUI_AfterBonus);
    ASSERT_TRUE(Top(UIType::SuccessUI_AfterBonus));
    EXPECT_FALSE(game::LevelController::State().isBonusLevel);
    // Taken after the result screen has opened, so the difference below holds only what the
    // collect button pays.
    const int before = game::CurrencyController::GetMoney();
    result->ClickCollectBtn(0);
    EXPECT_EQ(game::CurrencyController::GetMoney() - before, result->moneyCount);
    EXPECT_EQ(offered, "$" + std::to_string(result->moneyCount)) << "the offer said what it pays";
    EXPECT_EQ(result->moneyCountText->text, "+" + std::to_string(result->moneyCount));

    // Capturing starts before the chain ends, since the load message being looked for is written
    // during these five seconds.
    engine::LogCapture log;
    Step(5.0f);  // coins fly, the chain ends
    EXPECT_TRUE(Top(UIType::MainUI));
    EXPECT_EQ(game::LevelController::GetCurrLevel(), 2);
    EXPECT_EQ(game::LevelController::GetCurrLevelPartIndex(), 3);
    EXPECT_EQ(SavedInt(game::ConstantVar::Prefs::CurrLevel), savedLevel);
    EXPECT_EQ(SavedInt(game::ConstantVar::Prefs::CurrLevelPart), savedPart);
    EXPECT_TRUE(log.Contains("load appliance : " + std::to_string(preOfferPart))) << "the part that was next";
    EXPECT_FALSE(bonusLook) << "the next appliance has its normal look";
}

// Shadows start at HardOnly rather than the All from SetUp, so putting back a fixed All would
// fail: the offer has to remember the value it found.
TEST_F(BonusScreensTest, NoThanksGoesToTheChainsEndAndRestoresShadows) {
    engine::QualitySettings::Current().shadows = engine::ShadowQuality::HardOnly;
    game::SuccessUI_BeforeBonus* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable);
    std::vector<UIType> opened;
    offer->ClickNoThanksBtn(0);
    // Steps single frames so that a screen on top for just one frame is still noticed. The cap of
    // 300 ends the loop if the home screen never comes, and the check after it then fails.
    for (int i = 0; i < 300 && !Top(UIType::MainUI); ++i) {
        app.StepFrames(1);
        UIType top;
        // A screen is noted when it differs from the last one noted, so one that stays on top for
        // many frames appears once.
        if (manager->TopType(top) && (opened.empty() || opened.back() != top)) opened.push_back(top);
    }
    EXPECT_TRUE(Top(UIType::MainUI));
    for (UIType t : opened) EXPECT_NE(t, UIType::SuccessUI_Level) << "no level success screen on this path";
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::HardOnly);
    EXPECT_FALSE(game::LevelController::State().isBonusLevel);
    EXPECT_EQ(game::LevelController::GetCurrLevelPartIndex(), 3);
}

// With no video ready, the click must leave the offer open. The MoneyX3 reward that follows
// belongs to a different offer and must not start the bonus level, even though this screen
// receives it.
TEST_F(BonusScreensTest, WithoutAVideoTheButtonWaitsAndAnotherRewardIsIgnored) {
    native->answers["internalIsVideoAdsReady"] = false;
    game::SuccessUI_BeforeBonus* offer = OpenOffer();
    ASSERT_NE(offer, nullptr);
    offer->ClickAdBtn(0);
    offer->FinishVideoAd(game::RewardVideoAdType::MoneyX3);
    Step(1.0f);
    EXPECT_TRUE(Top(UIType::SuccessUI_BeforeBonus));
    EXPECT_FALSE(game::LevelController::State().isBonusLevel);
    EXPECT_FALSE(offer->IsStopOption()) << "no thanks still leads on";
}

}  // namespace
