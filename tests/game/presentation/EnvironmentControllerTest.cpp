/*
 * Checks how EnvironmentController turns saved upgrade levels into scene items, and how an upgrade
 * swaps or adds items, plays the sparkle and moves the camera. The fixture writes small CSV tables
 * into a temporary content root and replaces the model loader with one that records every object
 * it makes, so tests can ask which paths are alive and at what scale. Saved levels, tables and
 * switches must be in place before Make, because activating the controller loads the room at once.
 * After that, time moves only by stepped frames, and native calls are recorded to read back the
 * logged events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/base/ResourcesTool.h"
#include "game/data/DataManager.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/Platform.h"
#include "game/presentation/EnvironmentController.h"
#include "game/presentation/MainCamera.h"
#include "tests/support/PlatformTestKit.h"
#include "tests/support/PlayTest.h"
#include "tests/support/TempDir.h"
#include "tests/support/WriteFile.h"

namespace envtest {

using engine::GameObject;
using engine::Vec3;
using game::EnvironmentController;

// Three small tracks: 101 swaps, 102 is appended at level 3, 203 centres the
// camera, 303 swaps at once; track 1 has two levels without items.
constexpr const char* kTypes =
    "*,id,folderPath,cameraEulY,cameraPos,cameraEul,effectTrans\n"
    "*,101,T/A/,0,1/2/3,10/20/0,1/0/0#0/0/0#1/1/1\n"
    "*,102,T/B/,0,-1/2/3,10/-20/0,2/0/0#0/0/0#1/1/1\n"
    "*,203,T/C/,0,0/3/4,30/180/0,3/0/0#0/0/0#1/1/1\n"
    "*,303,T/D/,0,0/4/4,50/180/0,4/0/0#0/0/0#1/1/1\n";
// An item's path is the folderPath of its type followed by its prefabName: 10101 has type 101, so
// it loads from T/A/ plus A1, which is T/A/A1.
constexpr const char* kItems =
    "*,id,type,prefabName\n"
    "*,10101,101,A1\n*,10102,101,A2\n*,10103,101,A3\n*,10201,102,B1\n"
    "*,20301,203,C1\n*,30301,303,D1\n*,30302,303,D2\n";
// Slashes separate the items of a level. Level 4 lists 10201 before 10103 on purpose: coming from
// level 3, the first entry is already there and only the second is a change.
constexpr const char* kTrack0 =
    "*,level,id,spend\n*,1,10101,0\n*,2,10102,100\n*,3,10102/10201,200\n*,4,10201/10103,300\n*,5,10103/10201,400\n";
// A blank id cell is a valid level with no items; the first item arrives at level 3.
constexpr const char* kTrack1 = "*,level,id,spend\n*,1,,0\n*,2,,100\n*,3,20301,200\n";
constexpr const char* kTrack2 = "*,level,id,spend\n*,1,30301,0\n*,2,30302,100\n";

// Fixture with its own content root, loader and recording native. Its members are declared at the
// end but are initialised before the constructor body runs, so content and native can be used
// there.
class EnvironmentControllerTest : public rbtest::PlayTest {
protected:
    EnvironmentControllerTest() {
        engine::Resources::SetContentRoot(content.Path().string());
        Table("SceneItemType", kTypes);
        Table("SceneItem", kItems);
        Table("Upgrade1", kTrack0);
        Table("Upgrade2", kTrack1);
        Table("Upgrade3", kTrack2);
        // Every item is a bare object named by its path, authored at scale 2.
        game::ResourcesTool::SetModelLoader([this](std::string_view path) {
            GameObject* go = GetWorld().CreateObject(std::string(path));
            // An authored scale other than 1 shows that growing ends at the object's own scale and
            // not at a fixed 1.
            go->transform()->SetLocalScale({2, 2, 2});
            loaded.emplace_back(go);
            return go;
        });
        // The native is made current before the Platform component is added, so calls made through
        // it are recorded from the start.
        game::NativeActivity::SetCurrent(native);
        game::Platform::SetDevelopmentBuild(false);
        GetWorld().CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
    }
    // The content root is global and would otherwise still point at the temporary folder in later
    // tests.
    ~EnvironmentControllerTest() override { engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content"); }

    void Table(const std::string& name, std::string_view text) {
        rbtest::WriteFile(content.Path() / ("DataTable/Environment/" + name + ".csv"), text);
    }
    // The object is kept inactive while the component is added and its fields are set, because
    // activation is what makes it load. Without that it would start with no root and no sparkle
    // prefab. When this returns, the items of the saved levels already exist.
    EnvironmentController* Make() {
        root = GetWorld().CreateObject("SceneItems");
        GameObject* go = GetWorld().CreateObject("Environment");
        go->SetActive(false);
        auto* env = go->AddComponent<EnvironmentController>();
        env->sceneItemRoot = root;
        env->upgradeEffectPrefab = "Fx/Sparkle";
        go->SetActive(true);
        return env;
    }
    // The pose and the Camera component are set before MainCamera is added. Tests step one frame
    // before they read the pose they later compare with.
    game::MainCamera* MakeCamera() {
        GameObject* go = GetWorld().CreateObject("Main Camera");
        go->transform()->SetPositionAndRotation({0, 1, -5}, engine::math::Euler({20, 0, 0}));
        go->AddComponent<engine::Camera>();
        return go->AddComponent<game::MainCamera>();
    }
    // Rounds to whole frames at 60 per second, so 0.225 s, which is 13.5 frames, becomes 14.
    void Seconds(float s) { StepFrames(static_cast<int>(std::lround(s * 60.0f))); }
    // The live objects loaded from a path.
    std::vector<GameObject*> Alive(std::string_view path) {
        std::vector<GameObject*> out;
        for (auto& r : loaded)
            if (GameObject* go = r.Get(); go && go->Name() == path) out.push_back(go);
        // Destroyed objects stay in loaded as refs that read null and are left out here, so the
        // result counts only what still exists.
        return out;
    }
    // Gives -1 unless exactly one such object is alive. That fails a "greater than" or "near"
    // check by itself but would pass a "less than" one, so such a check needs the count asserted
    // first.
    float ScaleOf(std::string_view path) {
        auto a = Alive(path);
        return a.size() == 1 ? a[0]->transform()->LocalScale().x : -1.0f;
    }
    // Lists the logged SceneLevel events as key=value in call order, such as FirePlace=4. The
    // method name is tested first, so std::get is not tried on the arguments of other calls.
    std::vector<std::string> SceneLevelEvents() const {
        std::vector<std::string> out;
        for (auto& c : native->calls)
            if (c.method == "flurryLogEventMap" && std::get<std::string>(c.args[0]) == "SceneLevel")
                out.push_back(std::get<std::string>(c.args[1]) + "=" + std::get<std::string>(c.args[2]));
        return out;
    }

    rbtest::TempDir content;
    // Everything the loader has made, in load order, including the sparkle.
    std::vector<engine::Ref<GameObject>> loaded;
    engine::Ref<GameObject> root;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

TEST_F(EnvironmentControllerTest, FreshInstallShowsLevelOneOfEveryTrackUnderTheRoot) {
    EnvironmentController* env = Make();
    ASSERT_EQ(EnvironmentController::InstanceOrNull(), env);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(env->GetUpgradeLevel(t), 1) << t;
    ASSERT_EQ(Alive("T/A/A1").size(), 1u);
    ASSERT_EQ(Alive("T/D/D1").size(), 1u);
    // Tracks count from 0, so index 1 is the table Upgrade2, whose first level has a blank id
    // cell.
    EXPECT_TRUE(env->sceneItemList[1].empty()) << "track 1 starts without items";
    GameObject* a1 = Alive("T/A/A1")[0];
    EXPECT_EQ(a1->Layer(), game::ConstantVar::Layer::Scene);
    EXPECT_EQ(a1->transform()->Parent(), root->transform());
    ASSERT_EQ(Alive("Fx/Sparkle").size(), 1u);
    EXPECT_FALSE(Alive("Fx/Sparkle")[0]->ActiveSelf()) << "the sparkle waits, hidden";
    EXPECT_FALSE(env->IsCameraCenter());
}

TEST_F(EnvironmentControllerTest, SavedLevelsLoadAndADamagedOneIsKeptInRange) {
    // The key ends in the track index. Level 4 of track 0 is 10201/10103, so B1 and A3 are
    // expected below.
    engine::SavedSettings::SetInt("UpgradeLevelData-0", 4);
    engine::SavedSettings::SetInt("UpgradeLevelData-1", 3);
    engine::SavedSettings::SetInt("UpgradeLevelData-2", 99);
    engine::LogCapture log;
    EnvironmentController* env = Make();
    EXPECT_EQ(env->GetUpgradeLevel(0), 4);
    EXPECT_EQ(Alive("T/B/B1").size(), 1u);
    EXPECT_EQ(Alive("T/A/A3").size(), 1u);
    EXPECT_TRUE(env->IsCameraCenter()) << "the 203 item is in the room";
    // Track 2 has only two levels, so 99 is brought down to 2 in memory.
    EXPECT_EQ(env->GetUpgradeLevel(2), 2);
    EXPECT_EQ(Alive("T/D/D2").size(), 1u);
    EXPECT_TRUE(log.Contains("UpgradeLevelData-2")) << "the damaged key is named";
    EXPECT_EQ(engine::SavedSettings::GetInt("UpgradeLevelData-2", 1), 99) << "nothing is overwritten on a guess";
}

// Follows one swap by frames. At 54 nothing has moved, at 68 the old item is shrinking, at 77 it
// is gone and the new one is growing, at 83 the new one is above its final size, and at 95, about
// 1.58 s, it rests at 2.
TEST_F(EnvironmentControllerTest, ASwapShrinksTheOldItemAfterTheDelayThenGrowsTheNewOne) {
    EnvironmentController* env = Make();
    int looked = 0, finished = 0;
    env->Upgrade(0, [&] { ++looked; }, [&] { ++finished; });
    EXPECT_EQ(env->GetUpgradeLevel(0), 2);
    EXPECT_EQ(engine::SavedSettings::GetInt("UpgradeLevelData-0", 1), 2) << "saved at once";
    EXPECT_EQ(looked + finished, 2) << "without a camera the callbacks run at once";
    Seconds(0.9f);
    EXPECT_FLOAT_EQ(ScaleOf("T/A/A1"), 2.0f) << "nothing moves during the delay";
    Seconds(0.225f);  // halfway through the shrink: in-back first swells
    EXPECT_GT(ScaleOf("T/A/A1"), 2.0f);
    Seconds(0.15f);
    EXPECT_TRUE(Alive("T/A/A1").empty());
    ASSERT_EQ(Alive("T/A/A2").size(), 1u);
    EXPECT_LT(ScaleOf("T/A/A2"), 2.0f);
    Seconds(0.1f);  // past halfway through the grow: out-back overshoots
    EXPECT_GT(ScaleOf("T/A/A2"), 2.0f);
    Seconds(0.2f);
    EXPECT_NEAR(ScaleOf("T/A/A2"), 2.0f, 1e-4f);
    EXPECT_EQ(Alive("T/A/A2")[0]->transform()->Parent(), root->transform());
    EXPECT_EQ(env->sceneItemList[0].size(), 1u);
    // The new item takes over the slot's entry instead of being added beside it.
    EXPECT_EQ(env->sceneItemList[0][0].id, 10102);
}

TEST_F(EnvironmentControllerTest, AnAppendedItemGrowsFromNothingAfterTheDelayWithTheSparkle) {
    // Level 2 puts only 10102 in the room, so 10201 is the one new id in the list below.
    // UpdateSceneItem returns the id that changed.
    engine::SavedSettings::SetInt("UpgradeLevelData-0", 2);
    EnvironmentController* env = Make();
    EXPECT_EQ(env->UpdateSceneItem({10102, 10201}, 0), 10201) << "10102 is already there";
    EXPECT_FLOAT_EQ(ScaleOf("T/B/B1"), 0.0f);
    // 57 frames is still inside the one-second delay; the 6 frames stepped next bring it to 1.05
    // s, just past it.
    Seconds(0.95f);
    EXPECT_FLOAT_EQ(ScaleOf("T/B/B1"), 0.0f);
    EXPECT_FALSE(env->isShowEffect);
    Seconds(0.1f);
    EXPECT_TRUE(env->isShowEffect) << "the sparkle starts with the growth";
    GameObject* fx = env->GetUpgradeEffect();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveSelf());
    // The position is the first of the three # groups in effectTrans, 2/0/0 for type 102.
    EXPECT_EQ(fx->transform()->Position(), Vec3(2, 0, 0)) << "at the slot's effect place";
    Seconds(0.45f);
    EXPECT_NEAR(ScaleOf("T/B/B1"), 2.0f, 1e-4f);
    Seconds(5.0f);
    EXPECT_FALSE(env->isShowEffect);
    EXPECT_FALSE(fx->ActiveSelf()) << "hidden 5 s after it started";
}

TEST_F(EnvironmentControllerTest, TheImmediateSlotSwapsAtOnce) {
    EnvironmentController* env = Make();
    env->Upgrade(2, nullptr, nullptr);
    ASSERT_EQ(Alive("T/D/D2").size(), 1u);
    EXPECT_FLOAT_EQ(ScaleOf("T/D/D2"), 2.0f) << "no shrink and grow";
    EXPECT_TRUE(env->isShowEffect);
    // The new item is there at once, but the old one is only expected to be gone after a frame has
    // run.
    StepFrames(1);
    EXPECT_TRUE(Alive("T/D/D1").empty());
}

TEST_F(EnvironmentControllerTest, AtTheMaximumTheLevelStaysNothingChangesAndTheCallerHearsBackAtOnce) {
    // 5 is the last level of track 0, so there is nothing to move on to.
    engine::SavedSettings::SetInt("UpgradeLevelData-0", 5);
    EnvironmentController* env = Make();
    game::MainCamera* cam = MakeCamera();
    StepFrames(1);
    const Vec3 pos = cam->CameraTransform()->Position();
    // -1 means that no item changed; the list equals what level 5 already shows.
    EXPECT_EQ(env->UpdateSceneItem({10103, 10201}, 0), -1);
    int looked = 0, finished = 0;
    env->Upgrade(0, [&] { ++looked; }, [&] { ++finished; });
    EXPECT_EQ(env->GetUpgradeLevel(0), 5);
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(cam->CurrState(), game::MainCamera::State::game) << "no look-at for nothing";
    Seconds(1.0f);
    // A second has passed, so a camera move that started late would show here as well.
    EXPECT_EQ(cam->CameraTransform()->Position(), pos);
    EXPECT_EQ(SceneLevelEvents(), (std::vector<std::string>{"FirePlace=5"})) << "the level reached, not 6";
}

TEST_F(EnvironmentControllerTest, ALevelWithoutItemsCallsBackAtOnce) {
    EnvironmentController* env = Make();
    int looked = 0, finished = 0;
    env->Upgrade(1, [&] { ++looked; }, [&] { ++finished; });
    EXPECT_EQ(env->GetUpgradeLevel(1), 2);
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(SceneLevelEvents(), (std::vector<std::string>{"Furmiture=2"}));
    // The second upgrade reaches level 3, which brings item 20301 of type 203, the type that
    // centres the camera. Null callbacks are accepted.
    env->Upgrade(1, nullptr, nullptr);
    EXPECT_TRUE(env->IsCameraCenter());
}

TEST_F(EnvironmentControllerTest, TheFirstChangedSlotInListOrderDrivesTheCameraAndTheSound) {
    // Starting at 3, the upgrade goes to level 4, where the unchanged 10201 is listed first. Slot
    // 101 must drive the camera even though it is second in the list.
    engine::SavedSettings::SetInt("UpgradeLevelData-0", 3);
    EnvironmentController* env = Make();
    game::MainCamera* cam = MakeCamera();
    StepFrames(1);
    const Vec3 home = cam->CameraTransform()->Position();
    int looked = 0, finished = 0;
    env->Upgrade(0, [&] { ++looked; }, [&] { ++finished; });  // 10201 stays, 10102 -> 10103
    EXPECT_EQ(cam->CurrState(), game::MainCamera::State::partOfScene);
    // The limits are in frames: 90 is 1.5 s to reach the item, and 120 is 2 s for the rest. looked
    // fires when the camera arrives and finished when it is done, so finished must still be 0 in
    // between.
    ASSERT_TRUE(RunUntil([&] { return looked == 1; }, 90));
    EXPECT_TRUE(cam->IsAt(Vec3(1, 2, 3), Vec3(10, 20, 0))) << "the pose of slot 101";
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(RunUntil([&] { return finished == 1; }, 120));
    Seconds(0.1f);
    EXPECT_LT(glm::length(cam->CameraTransform()->Position() - home), 1e-3f) << "and back";
    EXPECT_EQ(SceneLevelEvents(), (std::vector<std::string>{"FirePlace=4"}));
}

// Only one sparkle plays at a time. A direct request during playback is dropped, while a new
// upgrade ends the running one and later starts its own at its own slot.
TEST_F(EnvironmentControllerTest, ASecondUpgradeHidesTheFirstSparkleBeforeItsOwn) {
    EnvironmentController* env = Make();
    env->Upgrade(2, nullptr, nullptr);  // immediate: sparkle at slot 303
    ASSERT_TRUE(env->isShowEffect);
    env->ShowUpgradeEffect(101);
    EXPECT_EQ(env->GetUpgradeEffect()->transform()->Position(), Vec3(4, 0, 0)) << "ignored while playing";
    env->Upgrade(0, nullptr, nullptr);
    EXPECT_FALSE(env->isShowEffect) << "the new upgrade hid it";
    EXPECT_FALSE(env->GetUpgradeEffect()->ActiveSelf());
    // 1.3 s is past the swap's delay, so the sparkle for slot 101 is now playing at 1/0/0.
    Seconds(1.3f);
    EXPECT_TRUE(env->isShowEffect);
    EXPECT_EQ(env->GetUpgradeEffect()->transform()->Position(), Vec3(1, 0, 0));
    // This is 5.8 s after the first sparkle began, so its 5 s hide would already have struck; the
    // second began about a second later and is still within its own 5 s.
    Seconds(4.5f);
    EXPECT_TRUE(env->isShowEffect) << "the first sparkle's hide was cancelled";
}

TEST_F(EnvironmentControllerTest, ASwapInsideThePendingDelayReplacesItWithoutOrphans) {
    EnvironmentController* env = Make();
    env->Upgrade(0, nullptr, nullptr);  // 10101 -> 10102 after the delay
    // Half a second is still within the delay, so the swap to 10102 is waiting and A2 has not been
    // loaded.
    Seconds(0.5f);
    EXPECT_EQ(env->UpdateSceneItem({10103}, 0), 10103);
    Seconds(2.0f);
    EXPECT_TRUE(Alive("T/A/A1").empty());
    EXPECT_TRUE(Alive("T/A/A2").empty()) << "the replaced swap never loads";
    ASSERT_EQ(Alive("T/A/A3").size(), 1u);
    EXPECT_NEAR(ScaleOf("T/A/A3"), 2.0f, 1e-4f);
    ASSERT_EQ(env->sceneItemList[0].size(), 1u);
    // The list must point at the one live object, not at a leftover from the replaced swap.
    EXPECT_EQ(env->sceneItemList[0][0].gmo.Get(), Alive("T/A/A3")[0]);
}

TEST_F(EnvironmentControllerTest, HiddenSceneItemsLoadNothingAndAnInactiveSceneStaysInert) {
    game::DevSwitches dev;
    dev.isHideSceneItem = true;
    // The switches have to be set before Make, since activation would load the items. The source
    // is a pointer to a local, so it is reset before dev goes out of scope.
    game::DevSwitches::SetSource(&dev);
    EnvironmentController* env = Make();
    EXPECT_TRUE(Alive("T/A/A1").empty());
    int calls = 0;
    env->Upgrade(0, [&] { ++calls; }, [&] { ++calls; });
    // With no item to show, both callbacks still run, so a caller waiting on them does not hang.
    EXPECT_EQ(calls, 2);
    game::DevSwitches::SetSource(nullptr);

    GameObject* go = GetWorld().CreateObject("Inert");
    go->SetActive(false);
    auto* inert = go->AddComponent<EnvironmentController>();
    // Set while the object is still inactive, because activation is when a controller would become
    // the current instance; env must keep that place.
    inert->isActiveScene = false;
    go->SetActive(true);
    EXPECT_EQ(EnvironmentController::InstanceOrNull(), env);
}

}  // namespace envtest
