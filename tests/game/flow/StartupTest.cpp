/*
 * Checks the start of the game and the small helpers it rests on. On its first frame
 * GameController decides the tier from the bridge, the screen and the graphics memory, applies the
 * shadows, logs the result and reports it once per installation; the start event follows after a
 * short delay. A recording bridge supplies the answers and keeps the calls, so a test sets its
 * answers first, boots, and then reads what was called. The later tests cover singletons, layers,
 * transforms and objects kept across scenes.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/store/SettingsStore.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/GameController.h"
#include "game/base/MSingleton.h"
#include "game/base/UtilityTool.h"
#include "game/platform/AdsController.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // The bridge goes in before the components, since the first frame already asks it for device
    // facts. With 0 frames the objects are only created and not stepped. Each frame is 0.05 s,
    // which the timing checks rely on.
    void Boot(int frames) {
        NativeActivity::SetCurrent(native);
        world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
        world.CreateObject("GameController")->AddComponent<GameController>();
        for (int i = 0; i < frames; ++i) world.Step(0.05f);
    }
    // The && is evaluated before the +=, so each call adds 1 or 0. The method name is tested first
    // because std::get throws when the first argument is not a string, and other calls may have
    // different arguments.
    int PhoneQualityEvents() const {
        int n = 0;
        for (auto& c : native->calls)
            n += c.method == "flurryLogEventMap" && std::get<std::string>(c.args[0]) == "PhoneQulity";
        return n;
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    // The test keeps its own reference to the bridge, so it can change answers and read the
    // recorded calls while the game is using it.
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

TEST_F(StartupTest, TheTierIsDecidedFromTheBridgeAndLoggedThenTheGameStartsAfterADelay) {
    native->answers = {{"getAPILevel", 28}, {"getPhoneMemory", 4096LL}, {"getModel", std::string("Pixel 3")}};
    // The screen size counts towards the tier, so it is set before booting. API level 28, memory
    // 4096, graphics memory 2048 and 1080 x 2160 give VeryGood; with API level 26 the same numbers
    // would only be Good.
    world.screenWidth = 1080;
    world.screenHeight = 2160;
    GameController::SetGraphicsMemoryMb(2048);
    int started = 0;
    engine::EventCenter::AddListener("OnStartGame", this, [&] { ++started; });
    LogCapture log;
    // One frame is enough for the tier, the log line and the shadows, but not for the start event.
    Boot(1);
    EXPECT_TRUE(log.Contains("QZRLOG : VeryGood_Pixel 3_28_4096_2048", LogLevel::Info));
    EXPECT_EQ(GameController::State().currQualityState, Quality::VeryGood);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::All);
    EXPECT_EQ(engine::QualitySettings::Current().shadowResolution, ShadowResolution::VeryHigh);
    EXPECT_EQ(started, 0);

    // Three steps of 0.05 s stay below the 0.2 s delay, and the fourth reaches it.
    for (int i = 0; i < 3; ++i) world.Step(0.05f);  // 0.15 s after Start
    EXPECT_EQ(started, 0);
    world.Step(0.05f);  // 0.2 s
    EXPECT_EQ(started, 1);
    GameController::PlayGame();
    EXPECT_FALSE(GameController::IsFirstOpen());
    // Another second of frames after PlayGame shows that the start event is not raised again.
    for (int i = 0; i < 20; ++i) world.Step(0.05f);
    EXPECT_EQ(started, 1) << "once";
}

TEST_F(StartupTest, WithoutANativeLayerTheFallbacksMakeAVeryPoorTierWithoutShadows) {
    LogCapture log;
    // Boot is not used here because it would install the recording bridge, and the fallbacks apply
    // only without one.
    world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
    world.CreateObject("GameController")->AddComponent<GameController>();
    world.Step(0.05f);
    EXPECT_TRUE(log.Contains("QZRLOG : VeryPoor__30_400_2048", LogLevel::Info));
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable);
    EXPECT_TRUE(log.Contains("shadows off"));
}

// Memory 1500 is below 2000, so the tier is Poor, and the report carries it as the string "pool".
// The spelling is part of what is sent, so the check has to match it exactly.
TEST_F(StartupTest, TheTierIsReportedToAnalyticsOncePerInstallation) {
    native->answers = {{"getAPILevel", 30}, {"getPhoneMemory", 1500LL}};
    Boot(1);
    ASSERT_EQ(PhoneQualityEvents(), 1);
    EXPECT_EQ(std::get<std::string>(native->calls.back().args[2]), "pool");
    // This saved value is what holds back later reports. It sits in the settings store and not in
    // memory, so it lasts from one start to the next.
    EXPECT_EQ(engine::SavedSettings::GetInt("Flurry_Record_PhoneQuality"), 1);

    // A later start on better hardware: the tier changes, the report does not.
    native->calls.clear();
    native->answers["getPhoneMemory"] = 8000LL;
    // The new tier changes the shadows as usual, but the saved 1 keeps the report from being sent
    // again.
    GameController::SetQuality(Quality::VeryGood);
    EXPECT_EQ(PhoneQualityEvents(), 0);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::All);
    EXPECT_EQ(engine::QualitySettings::Current().shadowResolution, ShadowResolution::VeryHigh);
}

// Good sets the High resolution. VeryPoor then only switches shadows off, so High is still stored
// underneath.
TEST_F(StartupTest, ShadowsOffKeepsTheResolutionThatWasSet) {
    GameController::SetQuality(Quality::Good);
    GameController::SetQuality(Quality::VeryPoor);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::Disable);
    EXPECT_EQ(engine::QualitySettings::Current().shadowResolution, ShadowResolution::High);
}

TEST_F(StartupTest, HideFakeLoadingHidesTheSplashAndShowsTheBanner) {
    // Booting without frames and then clearing the calls leaves only what HideFakeLoading does.
    // The list is compared whole, so the order counts too: splash first, then banner.
    Boot(0);
    world.CreateObject("Ads")->AddComponent<AdsController>();
    native->calls.clear();
    GameController::HideFakeLoading();
    EXPECT_EQ(native->Methods(), (std::vector<std::string>{"internalHideFakeLoading", "internalShowAdsBanner"}));
}

// ---- Singletons and utilities ----

class Workbench : public MSingleton<Workbench> {
public:
    int awakeCalls = 0;

protected:
    void Awake() override {
        // The base step registers the instance. An override that leaves it out would never be
        // found through Instance(), which is one of the causes the warning text names.
        MSingleton<Workbench>::Awake();
        ++awakeCalls;
    }
};

TEST_F(StartupTest, TheFirstSingletonRegistersAndLaterOnesDoNot) {
    {
        LogCapture log;
        EXPECT_EQ(Workbench::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("Workbench forget addComponent ? /// get _instance before this.awake? /// forge base.awake ? ",
                                 LogLevel::Warning));
    }
    // Awake runs inside AddComponent, so no step is needed. The second component runs its Awake as
    // well but does not replace the first.
    auto* first = world.CreateObject("a")->AddComponent<Workbench>();
    auto* second = world.CreateObject("b")->AddComponent<Workbench>();
    EXPECT_EQ(Workbench::Instance(), first);
    EXPECT_EQ(second->awakeCalls, 1) << "the override ran after the base step";
    // Destroying the registered object leaves no instance at all: b is still alive, but it is not
    // promoted.
    world.DestroyImmediate(first->gameObject());
    EXPECT_EQ(Workbench::InstanceOrNull(), nullptr) << "a destroyed instance reads as none";
}

// Without the flag only the root changes. With it the change has to go down two levels, which a
// loop over direct children alone would miss.
TEST_F(StartupTest, SetLayerReachesEveryDescendantOnlyWhenAsked) {
    engine::GameObject* root = world.CreateObject("root");
    engine::GameObject* child = world.CreateObject("child", root->transform());
    engine::GameObject* grandchild = world.CreateObject("grandchild", child->transform());
    UtilityTool::SetLayer(root, 9, false);
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(child->Layer(), 0);
    UtilityTool::SetLayer(root, 11, true);
    EXPECT_EQ(child->Layer(), 11);
    EXPECT_EQ(grandchild->Layer(), 11);
    UtilityTool::SetLayer(nullptr, 3, true);  // nothing to do, no crash
}

TEST_F(StartupTest, ResetTransformAndTheGameFlowLog) {
    engine::GameObject* go = world.CreateObject("part");
    go->transform()->SetLocalPosition({1, 2, 3});
    go->transform()->SetLocalEulerAngles({10, 20, 30});
    go->transform()->SetLocalScale({2, 2, 2});
    UtilityTool::ResetTransform(go->transform());
    EXPECT_EQ(go->transform()->LocalPosition(), engine::Vec3(0));
    EXPECT_EQ(go->transform()->LocalScale(), engine::Vec3(1));
    // In a unit quaternion w = 1 leaves nothing for the other three parts, so this one check
    // proves there is no rotation.
    EXPECT_FLOAT_EQ(go->transform()->LocalRotation().w, 1.0f);
    LogCapture log;
    UtilityTool::Log("level 3");
    EXPECT_EQ(log.Lines(LogLevel::Info), std::vector<std::string>{"QZRLOG : level 3"});
}

TEST_F(StartupTest, DontDestroyKeepsObjectsUnlessEditorOnly) {
    engine::GameObject* kept = world.CreateObject("kept");
    kept->AddComponent<DontDestroy>();
    engine::GameObject* helper = world.CreateObject("helper");
    // The object is switched off so that adding the component does not run its Awake yet. isEditor
    // can then be set first, and switching the object on runs Awake with the right value. On an
    // active object the flag would come too late.
    helper->SetActive(false);
    helper->AddComponent<DontDestroy>()->isEditor = true;
    helper->SetActive(true);
    EXPECT_TRUE(DontDestroy::SurvivesSceneChange(kept));
    EXPECT_FALSE(DontDestroy::SurvivesSceneChange(helper));
    EXPECT_FALSE(DontDestroy::SurvivesSceneChange(world.CreateObject("plain")));
}

}  // namespace
