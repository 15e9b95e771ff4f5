// One call puts the whole game back to a fresh process: a value set in each
// module, from the bottom layer to the top, is gone after ResetAll.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/DevSwitches.h"
#include "game/base/ResourcesTool.h"
#include "game/data/DataManager.h"
#include "game/flow/GameController.h"
#include "game/platform/AdsController.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/Platform.h"
#include "game/progress/LevelController.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/ScreenServices.h"

namespace {
using game::LevelController;

// The test hands ownership of this model to the game state, so the model cannot be asked anything
// after the reset. It reports through a pointer to a bool that the test owns, and that bool has to
// outlive the model. The flag is set in Destroy and not in a destructor, so it proves that Destroy
// was really called.
struct BenchModel : game::ApplianceModel {
    bool* destroyed;
    explicit BenchModel(bool* d) : destroyed(d) {}
    void SetBonus() override {}
    void Init() override {}
    void SetVisible(bool) override {}
    void OnStart() override {}
    int PartIconType(game::PartType) const override { return 0; }
    bool IsChangeColorState() const override { return false; }
    void Destroy() override { *destroyed = true; }
};

// The test registers one of these from its own stack. The pointer must not stay registered past
// the test, which is what the null check on BenchScreens::Current() guards.
struct NoScreens : game::BenchScreens {
    game::LevelHud* Hud() override { return nullptr; }
    void ShowSceneMask() override {}
    void HideSceneMask() override {}
    void OpenLevelPartSuccess(bool) override {}
};

// Answers zero, false or an empty string to each question, so installing it adds no device facts.
// The test only needs it as a non-null current activity that the reset has to drop.
struct SilentNative : game::NativeActivity {
    void Call(std::string_view, const std::vector<game::NativeArg>&) override {}
    bool CallBool(std::string_view) override { return false; }
    int CallInt(std::string_view) override { return 0; }
    long long CallLong(std::string_view) override { return 0; }
    std::string CallString(std::string_view) override { return {}; }
};

// Runs in three steps: move one value per module away from its default, reset once, then read the
// values back. A value set to its own default would prove nothing, so each one written here
// differs from what is expected at the end.
TEST(ProcessReset, EveryModuleIsBackToItsDefaults) {
    engine::World world;
    bool modelDestroyed = false;
    NoScreens screens;
    game::DevSwitches switches;

    // Engine.
    int owner = 0;
    // The address of owner serves only as the listener's key. The callback is empty because the
    // check looks at the listener count, not at a call.
    engine::EventCenter::AddListener("OnUpdate", &owner, [] {});
    engine::QualitySettings::Current().shadows = engine::ShadowQuality::Disable;
    // Base and data.
    switches.isNoGuide = true;
    // The source is a pointer to a local with isNoGuide true. After the reset Current() has to
    // read other switches, where isNoGuide is false.
    game::DevSwitches::SetSource(&switches);
    game::ResourcesTool::SetModelLoader([](std::string_view) { return nullptr; });
    game::DataManager::LoadData();
    // Platform: the bridge, the queue, the ads and their singleton.
    game::NativeActivity::SetCurrent(std::make_shared<SilentNative>());
    game::NativeMessageQueue::Post({"Platform", "VideoAdsClosedCallBack", "MoneyX3"});
    game::Platform::Rating();
    // The component registers itself while it is being added, with no world step. The assertion
    // that follows is a precondition: if nothing had registered, the null check after the reset
    // would pass for the wrong reason.
    auto* ads = world.CreateObject("AdsController")->AddComponent<game::AdsController>();
    ASSERT_EQ(game::AdsController::InstanceOrNull(), ads);
    game::AdsController::State().lastShowFeatureViewTime = 50.0f;
    game::AdsController::State().videoPending = true;
    // Progress, appliance, ui and flow.
    LevelController::State().currLevel = 4;
    LevelController::State().isBonusLevel = true;
    LevelController::State().appChangeColorDataDic[4] = true;
    // The state owns the model from here on. Dropping the pointer alone would leave modelDestroyed
    // false, so the reset has to call Destroy before it lets the model go.
    LevelController::State().currAppliance = std::make_unique<BenchModel>(&modelDestroyed);
    LevelController::GetHooks().loadAppliance = [](const std::string&) { return nullptr; };
    game::BenchScreens::Register(&screens);
    game::CurrencyController::State().moneyCount = 900;
    game::CurrencyController::State().isInit = true;
    // This one works the other way round: the default is a filled function, so the test empties it
    // and the reset has to put one back.
    game::ScreenServices::Get().playSound = nullptr;
    game::LoadingUI::State().loadGameScene = [] { return nullptr; };
    game::ScreenMetrics::Current().dpi = 480.0f;
    // PlayGame ends the first-open state, so IsFirstOpen() is true at the end only if the reset
    // restores it.
    game::GameController::PlayGame();
    game::GameController::SetGraphicsMemoryMb(512);
    game::GameController::State().isChangeNoReflectionMaterial = true;

    engine::ProcessState::ResetAll();

    EXPECT_EQ(engine::EventCenter::ListenerCount("OnUpdate"), 0);
    EXPECT_EQ(engine::QualitySettings::Current().shadows, engine::ShadowQuality::All);
    EXPECT_EQ(game::DevSwitches::Current().isNoGuide, false) << "back to the built-in switches";
    EXPECT_FALSE(game::ResourcesTool::HasModelLoader());
    EXPECT_FALSE(game::DataManager::IsLoaded());
    EXPECT_EQ(game::NativeActivity::Current(), nullptr);
    EXPECT_EQ(game::NativeMessageQueue::Pending(), 0u);
    EXPECT_FALSE(game::Platform::IsSubmitRate());
    // The world is still in scope here, so the component has not been destroyed. The null result
    // must come from the reset clearing the registered pointer.
    EXPECT_EQ(game::AdsController::InstanceOrNull(), nullptr) << "forgotten, though its component lives on";
    EXPECT_FLOAT_EQ(game::AdsController::State().lastShowFeatureViewTime, -1.0f);
    EXPECT_FALSE(game::AdsController::IsRewardVideoPending());
    EXPECT_TRUE(modelDestroyed) << "the appliance is taken off the bench";
    EXPECT_EQ(LevelController::GetCurrAppliance(), nullptr);
    EXPECT_EQ(LevelController::State().currLevel, 0);
    EXPECT_FALSE(LevelController::State().isBonusLevel);
    EXPECT_TRUE(LevelController::State().appChangeColorDataDic.empty());
    EXPECT_FALSE(LevelController::GetHooks().loadAppliance);
    EXPECT_EQ(game::BenchScreens::Current(), nullptr);
    EXPECT_EQ(game::CurrencyController::State().moneyCount, 0);
    EXPECT_FALSE(game::CurrencyController::State().isInit) << "counts are read from the store again";
    EXPECT_TRUE(game::ScreenServices::Get().playSound) << "the stand-ins are back";
    EXPECT_FALSE(game::LoadingUI::State().loadGameScene);
    EXPECT_FLOAT_EQ(game::ScreenMetrics::Current().dpi, 160.0f);
    EXPECT_TRUE(game::GameController::IsFirstOpen());
    EXPECT_EQ(game::GameController::State().graphicsMemoryMb, 2048);
    EXPECT_FALSE(game::GameController::State().isChangeNoReflectionMaterial);
}

// A restart reads saved progress again: the store is closed and reopened,
// the in-memory counts are not carried over.
TEST(ProcessReset, SavedValuesOutliveTheReset) {
    // SetMoney has to reach the store, because the reset sets the in-memory count to 0 and isInit
    // to false. The 70 read back afterwards can then only come from saved data.
    game::CurrencyController::SetMoney(70);
    engine::ProcessState::ResetAll();
    EXPECT_EQ(game::CurrencyController::GetMoney(), 70);
    // Saved settings survive ResetAll, so without this the 70 would still be there for a later
    // test that reads the same store.
    engine::SavedSettings::DeleteAll();
}

}  // namespace
