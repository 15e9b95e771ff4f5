/*
 * Tests Platform as the bridge between game code and the native layer, in both directions. Going
 * out, requests become named native calls, and queries return the native answer or a fixed
 * fallback. Coming in, messages wait in NativeMessageQueue until a frame starts and are then
 * checked for object, method and argument before they act. Other tests cover the single bridge
 * instance, the notification alarm tied to focus and quit, and the daily bonus counted in server
 * days. Tests prepare the fake first and then call Connect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/PlatformTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/store/SettingsStore.h"
#include "game/platform/AdsController.h"
#include "game/platform/Platform.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;
using rbtest::RecordingNative;
using Call = RecordingNative::CallRecord;

namespace {

class NativeBridgeTest : public ::testing::Test {
protected:
    // Connects a bridge object to the fake (or to nothing).
    void Connect(bool withNative = true, bool developmentBuild = false) {
        // Both choices are made before the component exists, because the bridge settles at
        // connection whether it has a native layer. Setting an activity afterwards has no effect.
        if (withNative) NativeActivity::SetCurrent(native);
        Platform::SetDevelopmentBuild(developmentBuild);
        world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    std::shared_ptr<RecordingNative> native = std::make_shared<RecordingNative>();
};

struct RequestCase {
    const char* what;
    std::function<void()> request;
    // A list, because one request may make several native calls: GetLogoSize asks for the width
    // and then the height.
    std::vector<Call> expected;
};

TEST_F(NativeBridgeTest, EachRequestCallsItsNativeMethodWithItsArgumentsInOrder) {
    // GetGLEVersion reads a number out of the answered text, so the fake has to supply one that
    // parses.
    native->answers = {{"GetGLEVersion", std::string("3.0")}};
    Connect();
    // Native names do not follow one pattern: CancelAllNotificationAlarm calls
    // "CancelAllNotification", and IsTypeA calls "GetIsTypeA". The expected arguments also fix
    // their types, such as long long for the vibration timings and int for the strengths.
    const std::vector<RequestCase> cases = {
        {"HideFakeLoading", [] { Platform::HideFakeLoading(); }, {{"internalHideFakeLoading", {}}}},
        {"ShowAdsBanner", [] { Platform::ShowAdsBanner(); }, {{"internalShowAdsBanner", {}}}},
        {"HideAdsBanner", [] { Platform::HideAdsBanner(); }, {{"internalHideAdsBanner", {}}}},
        {"IsBannerAdsReady", [] { Platform::IsBannerAdsReady(); }, {{"IsBannerAdsReady", {}}}},
        {"IsInterstitialAdReady", [] { Platform::IsInterstitialAdReady(); }, {{"IsInterstitialAdReady", {}}}},
        {"ShowAdsInterstitial", [] { Platform::ShowAdsInterstitial(); }, {{"internalShowAdsInterstitial", {}}}},
        {"ShowVideoAds", [] { Platform::ShowVideoAds(); }, {{"internalShowVideoAds", {}}}},
        {"IsVideoAdsReady", [] { Platform::IsVideoAdsReady(); }, {{"internalIsVideoAdsReady", {}}}},
        {"GetTimeLeft", [] { Platform::GetTimeLeft(); }, {{"internalGetTimeLeft", {}}}},
        {"GetServerTime", [] { Platform::GetServerTime(); }, {{"internalGetServerTime", {}}}},
        {"Rating", [] { Platform::Rating(); }, {{"internalRating", {}}}},
        {"CheckNetworkAccess", [] { Platform::CheckNetworkAccess(); }, {{"CheckNetworkAccess", {}}}},
        {"FlurryLogEvent", [] { Platform::FlurryLogEvent("Boot"); }, {{"flurryLogEvent", {std::string("Boot")}}}},
        {"FlurryLogEventMap",
         [] { Platform::FlurryLogEventMap("Level", "Level_Start", "201"); },
         {{"flurryLogEventMap", {std::string("Level"), std::string("Level_Start"), std::string("201")}}}},
        {"GetPhoneModel", [] { Platform::GetPhoneModel(); }, {{"getModel", {}}}},
        {"ShareImage",
         [] { Platform::ShareImage("/shots/a.png", "look", 3); },
         {{"shareImage", {std::string("/shots/a.png"), std::string("look"), 3}}}},
        {"ToastLong", [] { Platform::ToastLong("saved"); }, {{"showToastLong", {std::string("saved")}}}},
        {"ToastShort", [] { Platform::ToastShort("hi"); }, {{"showToastShort", {std::string("hi")}}}},
        {"GetPhoneMemory", [] { Platform::GetPhoneMemory(); }, {{"getPhoneMemory", {}}}},
        {"GetAPILevel", [] { Platform::GetAPILevel(); }, {{"getAPILevel", {}}}},
        {"GetGLEVersion", [] { Platform::GetGLEVersion(); }, {{"GetGLEVersion", {}}}},
        {"SetNotificationStatus", [] { Platform::SetNotificationStatus(false); }, {{"setNotificationStatus", {false}}}},
        {"IsNotificationOn", [] { Platform::IsNotificationOn(); }, {{"isNotificationOn", {}}}},
        {"SetNotificationAlarm", [] { Platform::SetNotificationAlarm(); }, {{"setNotificationAlarm", {}}}},
        {"CancelAllNotificationAlarm", [] { Platform::CancelAllNotificationAlarm(); }, {{"CancelAllNotification", {}}}},
        {"GetLogoSize", [] { Platform::GetLogoSize(); }, {{"GetLogoWidth", {}}, {"GetLogoHeight", {}}}},
        {"IsTypeA", [] { Platform::IsTypeA(); }, {{"GetIsTypeA", {}}}},
        {"Vibrate", [] { Platform::Vibrate(40, 180); }, {{"Vibrate", {40, 180}}}},
        {"Vibrate_Arr",
         [] { Platform::Vibrate_Arr({0, 30, 60}, {0, 255, 0}, -1); },
         {{"Vibrate_Arr", {std::vector<long long>{0, 30, 60}, std::vector<int>{0, 255, 0}, -1}}}},
        {"CancelVibrate", [] { Platform::CancelVibrate(); }, {{"CancelVibrate", {}}}},
    };
    for (const RequestCase& c : cases) {
        // Drops what the case before recorded, so the whole list can be compared and an extra
        // native call fails the test.
        native->calls.clear();
        c.request();
        EXPECT_EQ(native->calls, c.expected) << c.what;
    }
}

TEST_F(NativeBridgeTest, QueriesReturnTheNativeAnswers) {
    // The answers differ from the fallbacks on purpose of the check: memory 3500 against 400, API
    // level 29 against 30, version 3.2 against 3.0, network false against true. A query that
    // quietly took its fallback would fail.
    native->answers = {{"internalIsVideoAdsReady", true},  {"getModel", std::string("XT1662")},
                       {"getPhoneMemory", 3500LL},         {"getAPILevel", 29},
                       {"GetGLEVersion", std::string("3.2")}, {"GetLogoWidth", 320},
                       {"GetLogoHeight", 96},             {"GetIsTypeA", true},
                       {"CheckNetworkAccess", false},     {"internalGetServerTime", 1700000000LL}};
    Connect();
    EXPECT_TRUE(Platform::IsVideoAdsReady());
    EXPECT_EQ(Platform::GetPhoneModel(), "XT1662");
    EXPECT_EQ(Platform::GetPhoneMemory(), 3500);
    EXPECT_EQ(Platform::GetAPILevel(), 29);
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 3.2f);
    EXPECT_EQ(Platform::GetLogoSize(), engine::Vec2(320, 96));
    EXPECT_TRUE(Platform::IsTypeA());
    EXPECT_FALSE(Platform::CheckNetworkAccess());
    EXPECT_EQ(Platform::GetServerTime(), 1700000000);
}

// With no native layer, or in a development build, nothing reaches the native
// side and every query answers its fallback.
class FallbackTest : public NativeBridgeTest, public ::testing::WithParamInterface<bool> {};

// Runs twice. With false no activity is set; with true the fake is connected but the development
// build flag keeps the bridge away from it. Both must behave alike.
TEST_P(FallbackTest, EveryQueryAnswersItsFallbackAndNothingIsCalled) {
    const bool developmentBuild = GetParam();
    // Both answers are the opposite of the fallback, so a query that reached the fake would return
    // true and be caught below.
    native->answers = {{"GetIsTypeA", true}, {"internalIsVideoAdsReady", true}};
    Connect(/*withNative=*/developmentBuild, developmentBuild);
    EXPECT_FALSE(Platform::HasNativeLayer());

    EXPECT_FALSE(Platform::IsBannerAdsReady());
    EXPECT_FALSE(Platform::IsInterstitialAdReady());
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    EXPECT_EQ(Platform::GetTimeLeft(), -1);
    EXPECT_EQ(Platform::GetServerTime(), -1);
    EXPECT_TRUE(Platform::CheckNetworkAccess());
    EXPECT_EQ(Platform::GetPhoneModel(), "");
    EXPECT_EQ(Platform::GetPhoneMemory(), 400);
    EXPECT_EQ(Platform::GetAPILevel(), 30);
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 3.0f);
    EXPECT_TRUE(Platform::IsNotificationOn());
    EXPECT_EQ(Platform::GetLogoSize(), engine::Vec2(0, 0));
    EXPECT_FALSE(Platform::IsTypeA());
    Platform::HideFakeLoading();
    Platform::ShowAdsBanner();
    Platform::ShowVideoAds();
    Platform::FlurryLogEventMap("Ads", "Ads_VideoPlay", "Ads_AddCoin");
    Platform::Vibrate_Arr({0, 10}, {0, 200}, -1);
    Platform::Rating();
    // Frames normally give the native side its turn too, so a few are run to check that pumped
    // stays at 0.
    for (int i = 0; i < 3; ++i) world.Step(0.1f);

    // The text after << is evaluated when the check fails, which is the one case where the list is
    // not empty and front() is valid.
    EXPECT_TRUE(native->calls.empty()) << native->calls.front().method;
    EXPECT_EQ(native->pumped, 0.0f);
    EXPECT_TRUE(Platform::IsSubmitRate()) << "rating counts as submitted without a native layer";
}

INSTANTIATE_TEST_SUITE_P(NoNativeLayerOrDevelopmentBuild, FallbackTest, ::testing::Values(false, true));

TEST_F(NativeBridgeTest, TheActivityIsLookedUpOnceAtConnection) {
    Connect(/*withNative=*/false);
    NativeActivity::SetCurrent(native);  // arrives too late: the run stays in fallback mode
    // A second Init does not look the activity up again, so the banner request below still goes
    // nowhere.
    Platform::Init();
    Platform::ShowAdsBanner();
    EXPECT_TRUE(native->calls.empty());
}

TEST_F(NativeBridgeTest, ANativeFailureIsLoggedAndTakesTheFallback) {
    Connect();
    // Switched on after Connect, so that the failures come from the calls under test and not from
    // connecting.
    native->throwOnCall = true;
    LogCapture log;
    EXPECT_EQ(Platform::GetPhoneMemory(), 400);
    EXPECT_FALSE(Platform::IsVideoAdsReady());
    // A request without a result has no fallback to return. Its failure is logged and the caller
    // simply goes on.
    Platform::ShowVideoAds();
    EXPECT_TRUE(log.Contains("\"getPhoneMemory\" failed: java.lang.NullPointerException", LogLevel::Error));
    EXPECT_TRUE(log.Contains("\"internalShowVideoAds\" failed", LogLevel::Error));
}

// The call itself succeeds here; it is the text that cannot be read as a number. The bridge logs
// it and returns the fallback of 3.0.
TEST_F(NativeBridgeTest, AGraphicsVersionThatIsNotANumberIsReportedAndFallsBack) {
    native->answers = {{"GetGLEVersion", std::string("OpenGL ES")}};
    Connect();
    LogCapture log;
    EXPECT_FLOAT_EQ(Platform::GetGLEVersion(), 3.0f);
    EXPECT_TRUE(log.Contains("GetGLEVersion answered \"OpenGL ES\"", LogLevel::Error));
}

TEST_F(NativeBridgeTest, ASecondBridgeDestroysItselfWithAWarning) {
    Connect();
    LogCapture log;
    engine::GameObject* second = world.CreateObject("Platform (1)");
    second->AddComponent<Platform>();
    EXPECT_TRUE(log.Contains("There is already an instance created (Platform). Destroying new one.",
                             LogLevel::Warning));
    // The second object is gone after a frame has run, while the warning is logged as soon as the
    // component is added. The first bridge stays the instance.
    world.Step(0.016f);
    EXPECT_EQ(world.Find("Platform (1)"), nullptr);
    EXPECT_EQ(Platform::Instance()->gameObject()->Name(), "Platform");
}

// Connect is not called, so the first Instance() has to create the object. The second call must
// find it again, which the single root object confirms.
TEST_F(NativeBridgeTest, InstanceFindsOrCreatesThePlatformObject) {
    Platform* created = Platform::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->Name(), "Platform");
    EXPECT_EQ(Platform::Instance(), created);
    EXPECT_EQ(world.RootList().size(), 1u);
}

// The alarm follows the world's real focus and quit reports, as the window's
// loop sends them: lost sets, gained cancels, a repeat is not sent twice, the
// quit sets it once more and lets the bridge go.
TEST_F(NativeBridgeTest, TheAppsFocusEventsSetAndCancelTheAlarm) {
    Connect();
    auto& app = world.GetSystem<engine::Application>();
    app.NotifyFocus(true);
    EXPECT_EQ(native->Methods(), (std::vector<std::string>{"CancelAllNotification"})) << "focus at launch";
    app.NotifyFocus(false);
    // The repeat would not show in back(), which looks the same after one call or two. The full
    // list compared after quitting is what proves it was dropped.
    app.NotifyFocus(false);
    EXPECT_EQ(native->Methods().back(), "setNotificationAlarm") << "focus lost sets the alarm";
    app.NotifyFocus(true);
    EXPECT_EQ(native->Methods().back(), "CancelAllNotification") << "focus gained cancels it";
    app.NotifyQuitting();
    app.NotifyQuitting();
    EXPECT_EQ(native->Methods(), (std::vector<std::string>{"CancelAllNotification", "setNotificationAlarm",
                                                           "CancelAllNotification", "setNotificationAlarm"}));
    // Quitting releases the instance at once, while the object itself leaves the world with the
    // next frame.
    EXPECT_EQ(Platform::InstanceOrNull(), nullptr);
    world.Step(0.016f);
    EXPECT_EQ(world.Find("Platform"), nullptr);
    app.NotifyFocus(false);
    EXPECT_EQ(native->Methods().size(), 4u) << "a destroyed bridge no longer listens";
}

// Calls the Platform handlers directly, without engine::Application in between. Losing focus and
// quitting both set the alarm, and gaining focus cancels it.
TEST_F(NativeBridgeTest, FocusAndQuitDriveTheNotificationAlarm) {
    Connect();
    Platform::OnApplicationFocus(false);
    Platform::OnApplicationFocus(true);
    Platform::OnApplicationQuit();
    EXPECT_EQ(native->Methods(),
              (std::vector<std::string>{"setNotificationAlarm", "CancelAllNotification", "setNotificationAlarm"}));
    world.Step(0.016f);
    EXPECT_EQ(world.Find("Platform"), nullptr);
}

// ---- Callbacks ----

class Probe : public engine::ComponentOf<Probe> {
public:
    // Lets a test run its own code inside a frame's Update. It may be left empty, and the check
    // below matters because calling an empty std::function throws.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Frame one records "update" and posts the callback, which stays queued. Frame two handles it
// before Update runs, giving "update", "reward", "update". Handling it at once would put the
// reward into frame one.
TEST_F(NativeBridgeTest, CallbacksWaitForTheStartOfTheNextFrame) {
    native->answers = {{"internalIsVideoAdsReady", true}};
    Connect();
    std::vector<std::string> trace;
    engine::EventCenter::AddListener<RewardVideoAdType>("OnFinishVideoAd", this,
                                                        [&](RewardVideoAdType) { trace.push_back("reward"); });
    auto* probe = world.CreateObject("probe")->AddComponent<Probe>();
    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyX3);

    // Sent from inside a frame (as a native thread might): handled next frame, before Update.
    probe->onUpdate = [&] {
        trace.push_back("update");
        // The size is 1 just after the first push, so the message is posted once. By the second
        // Update the trace holds three entries.
        if (trace.size() == 1) Platform::SendMessage("Platform", "VideoAdsClosedCallBack", "done");
    };
    world.Step(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update"}));
    EXPECT_EQ(NativeMessageQueue::Pending(), 1u);
    world.Step(0.016f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "reward", "update"}));
    EXPECT_EQ(NativeMessageQueue::Pending(), 0u);
    EXPECT_GT(native->pumped, 0.0f) << "the native side gets its turn between frames";
}

TEST_F(NativeBridgeTest, UnknownOrMalformedCallbacksAreLoggedAndIgnored) {
    native->answers = {{"internalIsVideoAdsReady", true}};
    Connect();
    int rewards = 0;
    engine::EventCenter::AddListener<RewardVideoAdType>("OnFinishVideoAd", this, [&](RewardVideoAdType) { ++rewards; });
    // One video stays pending through all the bad messages. If one of them were accepted as a
    // completion, it would pay and raise rewards to 1.
    AdsController::ShowRewardVideoAd(RewardVideoAdType::MoneyBag);

    struct Bad {
        NativeMessage message;
        const char* logged;
    };
    // The rows break one thing at a time: the method name, the object name, a missing argument,
    // and text that is not valid UTF-8. In the fifth row a two-byte character lacks a proper
    // second byte, and in the last a three-byte character ends after two.
    const std::vector<Bad> bad = {
        {{"Platform", "VideoAdsFinishedCallBack", "x"}, "unknown native callback \"VideoAdsFinishedCallBack\""},
        {{"Platform", "", "x"}, "unknown native callback \"\""},
        {{"AdsManager", "VideoAdsClosedCallBack", "x"}, "for unknown object \"AdsManager\""},
        {{"Platform", "VideoAdsClosedCallBack", std::nullopt}, "arrived without its argument"},
        {{"Platform", "VideoAdsClosedCallBack", std::string("\xC3\x28", 2)}, "malformed argument"},
        {{"Platform", "VideoAdsClosedCallBack", std::string("ok\xE2\x82", 4)}, "malformed argument"},
    };
    for (const Bad& b : bad) {
        LogCapture log;
        // Posts to the queue itself, because a NativeMessage can carry no argument at all, which
        // differs from an empty one.
        NativeMessageQueue::Post(b.message);
        world.Step(0.016f);
        EXPECT_TRUE(log.Contains(b.logged, LogLevel::Warning)) << b.logged;
        EXPECT_EQ(rewards, 0) << b.logged;
    }
    // A well-formed callback after all that still works.
    Platform::SendMessage("Platform", "VideoAdsClosedCallBack", "\xE5\xA5\xBD");
    world.Step(0.016f);
    // The rejected messages did not use up the pending request, so the one valid completion still
    // pays for it.
    EXPECT_EQ(rewards, 1);
}

TEST_F(NativeBridgeTest, TheCallbackArgumentIsOnlyLogged) {
    Connect();
    LogCapture log;
    Platform::SendMessage("Platform", "VideoAdsSkippedCallBack", "rewardedVideo");
    Platform::SendMessage("Platform", "VideoAdsReadyCallBack", "rewardedVideo");
    Platform::SendMessage("Platform", "InterstitialAdClosedCallBack", "");
    world.Step(0.016f);
    EXPECT_TRUE(log.Contains("video ads skipped callback : rewardedVideo", LogLevel::Info));
    // No video was requested, yet a skip, a ready notice and an interstitial closing with empty
    // text are all accepted without a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// ---- Daily bonus ----

TEST_F(NativeBridgeTest, DailyBonusCountsServerDays) {
    const long long day = Platform::XDAY;
    // One hour into server day 19000. Adding 3600 stays within that day, and adding a whole day
    // lands in day 19001.
    long long now = 19000 * day + 3600;
    native->answers["internalGetServerTime"] = now;
    Connect();
    // The two values differ. GetBonusAlreadyGot is the saved count, with -1 before the first
    // claim; GetBonusCount is the count a claim made now would reach, with -1 when none is
    // possible.
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), -1);
    EXPECT_EQ(Platform::GetBonusCount(), 0) << "never claimed";

    Platform::SetBonusCount();
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 0) << "the first claim ever sets the count to 0";
    EXPECT_EQ(engine::SavedSettings::GetInt("BonusCount", -1), 0);
    EXPECT_EQ(engine::SavedSettings::GetString("BonusTime"), std::to_string(now));
    EXPECT_EQ(Platform::GetBonusCount(), -1) << "already claimed today";

    native->answers["internalGetServerTime"] = now + 3600;
    Platform::SetBonusCount();
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 0) << "a second claim the same day changes nothing";
    // The refused claim must leave the saved time alone as well as the count, so the day is still
    // judged from the first claim.
    EXPECT_EQ(engine::SavedSettings::GetString("BonusTime"), std::to_string(now));

    native->answers["internalGetServerTime"] = now + day;
    // The saved count of 0 goes up by one because the server day has changed since the claim.
    EXPECT_EQ(Platform::GetBonusCount(), 1);
    Platform::SetBonusCount();
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 1);

    // A later run reads the saved state back.
    Platform::InitDailyBonus();
    EXPECT_EQ(Platform::GetBonusAlreadyGot(), 1);
}

TEST_F(NativeBridgeTest, DailyBonusEdgeCases) {
    struct Case {
        const char* what;
        long long serverTime;
        int savedCount;
        const char* savedTime;
        int expectedCount;
    };
    const long long t = 19000LL * Platform::XDAY;
    // A server time of -1 or 0 allows no claim, even with an old saved time. Unreadable saved text
    // is treated as the present moment, so it looks claimed today. In the last row the saved time
    // is the start of day 19000; two days later the count goes from 3 to 4, so a missed day
    // neither resets it nor adds a second step.
    const std::vector<Case> cases = {
        {"no server time", -1, 3, "0", -1},
        {"server time zero", 0, 3, "0", -1},
        {"a saved time that is not a number counts as now", t, 3, "yesterday", -1},
        {"two days later", t + 2 * Platform::XDAY, 3, "1641600000", 4},
    };
    for (const Case& c : cases) {
        engine::SavedSettings::SetInt("BonusCount", c.savedCount);
        engine::SavedSettings::SetString("BonusTime", c.savedTime);
        native->answers["internalGetServerTime"] = c.serverTime;
        // Connects in the first case and keeps that bridge afterwards, since a second one would
        // destroy itself with a warning.
        if (!Platform::InstanceOrNull()) Connect();
        // The settings were changed behind the bridge's back, so they must be loaded again before
        // the count is read.
        Platform::InitDailyBonus();
        EXPECT_EQ(Platform::GetBonusCount(), c.expectedCount) << c.what;
        Platform::SetBonusCount();
        int after = Platform::GetBonusAlreadyGot();
        // When no claim is possible, claiming anyway must leave the saved count of 3; otherwise it
        // must become the count that was offered.
        EXPECT_EQ(after, c.expectedCount == -1 ? c.savedCount : c.expectedCount) << c.what;
    }
}

}  // namespace
