// The developer switches that change the whole run take effect once the
// workshop room is there, in their order; the test upgrade series steps
// through its table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/base/ResourcesTool.h"
#include "game/data/DataManager.h"
#include "game/devtools/TestController.h"
#include "game/flow/DevStartActions.h"
#include "game/flow/StartScene.h"
#include "game/presentation/EnvironmentController.h"
#include "game/presentation/MainCamera.h"
#include "game/tools/ToolController.h"
#include "game/ui/CurrencyController.h"
#include "tests/support/PlayTest.h"
#include "tests/support/TempDir.h"

namespace {

using namespace game;
using engine::Color;

// Puts the controller, its start actions, a camera and the tools into the world but leaves out the
// workshop room, so each test chooses when the run-wide actions may begin, or calls them directly.
class DevStartActionsTest : public rbtest::PlayTest {
protected:
    DevStartActionsTest() {
        // In the game the room is a prefab, whose loading makes textures and
        // materials loadable by path; here any prefab does that.
        RegisterGameComponents();
        engine::Prefab::Load("Scene/MainCamera");
        // Workshop items are bare objects named by their path.
        ResourcesTool::SetModelLoader([this](std::string_view path) { return GetWorld().CreateObject(std::string(path)); });
        engine::GameObject* d = GetWorld().CreateObject("TestController");
        dev = d->AddComponent<TestController>();
        d->AddComponent<DevStartActions>();
        engine::GameObject* cam = GetWorld().CreateObject("Main Camera");
        camera = cam->AddComponent<MainCamera>();
        camera->mCamera = cam->AddComponent<engine::Camera>();
        engine::GameObject* tc = GetWorld().CreateObject("ToolController");
        tools = tc->AddComponent<ToolController>();
        // Replaces the shipped textures with five small grey ones of 8 by 4. An untouched texture
        // is then known by its width of 8 and its grey pixels, a replaced one by its 1024.
        tools->paintTextureArr.clear();
        for (int i = 0; i < 5; ++i) {
            auto t = std::make_shared<engine::Texture>(8, 4, engine::TextureFormat::RGBA32, false);
            t->Fill({0.5f, 0.5f, 0.5f, 1});
            tools->paintTextureArr.push_back(t);
        }
    }
    // The arrival of this component is what the start actions wait for.
    EnvironmentController* Room() {
        return GetWorld().CreateObject("Workshop")->AddComponent<EnvironmentController>();
    }
    // The log lines of the start actions, in order.
    static std::vector<std::string> Steps(const engine::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            if (e.level == engine::LogLevel::Info && e.text.rfind("developer start: ", 0) == 0) out.push_back(e.text.substr(17));
        return out;
    }

    TestController* dev = nullptr;
    MainCamera* camera = nullptr;
    ToolController* tools = nullptr;
};

TEST_F(DevStartActionsTest, EverySwitchTakesEffectInItsOrder) {
    rbtest::TempDir images;
    // A black swatch whose pixel (1, 1) is the one taken; (0, 0) differs.
    std::vector<engine::Color32> px(4 * 4, engine::Color32{10, 10, 10, 255});
    px[0] = engine::Color32{255, 0, 0, 255};
    ASSERT_TRUE(engine::WritePng(images.File("DevBlack.png"), px, 4, 4));
    // Makes the written image loadable by its bare name, which is how blackTexture refers to it.
    engine::Resources::AddGeneratedRoot(images.Path().string());

    engine::GameObject* backdrop = GetWorld().CreateObject("Backdrop");
    dev->endlessMoney = true;
    dev->moneyCount = 500;
    dev->endlessKey = true;
    dev->isGreenBg = true;
    dev->sceneItem = {backdrop};
    dev->isUpgradePackage = true;
    // Starts as false because the upgrade presentation has to turn it on; the check for true below
    // would otherwise prove nothing.
    dev->isUpgradeTestType1 = false;
    dev->upgradeCameraData.upgradeCameraPos = {1, 2, 3};
    dev->upgradeCameraData.upgradeCameraEul = {10, 20, 0};
    dev->isPaintBlack = true;
    dev->blackTexture = "DevBlack";
    dev->freeSetPaintColor = true;
    // One colour for each of the five textures; a shorter list would be refused as a whole.
    dev->tempPaintColor = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    dev->isChangeAudioMatTex = true;
    // A material that cannot be found. It must give an error without stopping the other six
    // actions.
    dev->audioMat = "No/Such/Material";
    CurrencyController::SetMoney(120);

    engine::LogCapture log;
    // All switches are set, yet these frames pass without a room and nothing may happen.
    StepFrames(3);
    EXPECT_TRUE(Steps(log).empty()) << "nothing before the workshop room is loaded";
    Room();
    StepFrames(2);
    // The order is part of the result: black paint has to come before the paint colours, because
    // both write texture 3.
    EXPECT_EQ(Steps(log), (std::vector<std::string>{"coins topped up", "keys granted", "green background",
                                                    "workshop upgrade presentation", "black paint", "paint colours"}));
    EXPECT_TRUE(log.Contains("isChangeAudioMatTex: audioMat \"No/Such/Material\"", engine::LogLevel::Error));

    // The 120 coins are raised to moneyCount, not added to it, which would give 620.
    EXPECT_EQ(CurrencyController::GetMoney(), 500);
    EXPECT_EQ(CurrencyController::GetKey(), 3);
    EXPECT_FALSE(backdrop->ActiveSelf());
    EXPECT_EQ(camera->mCamera->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->mCamera->backgroundColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(camera->sceneCameraPos, engine::Vec3(1, 2, 3));
    EXPECT_EQ(camera->sceneCameraEul, engine::Vec3(10, 20, 0));
    EXPECT_TRUE(dev->isUpgradeTestType1);
    // Black paint went into texture 3 first, then the colour list replaced every texture.
    ASSERT_EQ(tools->paintTextureArr.size(), 5u);
    // Entry 3 of the colour list is yellow, so it has overwritten the black. The texture keeps the
    // size of 1024 that black paint gave it.
    EXPECT_EQ(tools->paintTextureArr[3]->GetPixel32(0, 0), (engine::Color32{255, 255, 0, 255}));
    EXPECT_EQ(tools->paintTextureArr[3]->Width(), 1024) << "the black texture's size, which the colour keeps";
    EXPECT_EQ(tools->paintTextureArr[0]->Width(), 8);
    EXPECT_EQ(tools->paintTextureArr[0]->GetPixel32(7, 3), (engine::Color32{255, 0, 0, 255}));

    // Further frames with the room present must not run the actions again; a repeat would log more
    // steps.
    StepFrames(5);
    EXPECT_EQ(Steps(log).size(), 6u) << "once per run";
    EXPECT_EQ(CurrencyController::GetKey(), 3);
}

TEST_F(DevStartActionsTest, BlackPaintTakesTheSwatchsSecondPixel) {
    rbtest::TempDir images;
    std::vector<engine::Color32> px(4 * 4, engine::Color32{12, 14, 16, 255});
    px[0] = engine::Color32{255, 0, 0, 255};
    ASSERT_TRUE(engine::WritePng(images.File("DevBlack2.png"), px, 4, 4));
    engine::Resources::AddGeneratedRoot(images.Path().string());
    dev->isPaintBlack = true;
    dev->blackTexture = "DevBlack2";
    // Calls the actions directly, so neither a room nor a frame is needed.
    DevStartActions::Run(*dev);
    // Refers to the slot in the list and is taken after the run, so it sees the new texture and
    // not the grey one.
    const auto& t = tools->paintTextureArr[3];
    EXPECT_EQ(t->Width(), 1024);
    EXPECT_EQ(t->Height(), 1024);
    // A point far outside the 4 by 4 swatch: the one colour taken fills the whole texture. Taking
    // pixel (0, 0) would have given red.
    EXPECT_EQ(t->GetPixel32(512, 1000), (engine::Color32{12, 14, 16, 255}));
    EXPECT_EQ(tools->paintTextureArr[2]->Width(), 8) << "only texture 3 changes";
}

TEST_F(DevStartActionsTest, NoSwitchNoAction) {
    engine::LogCapture log;
    CurrencyController::SetMoney(120);
    Room();
    StepFrames(3);
    // The room is there, so the actions had their chance, but with the switches at their defaults
    // the 120 coins stay although moneyCount is 10000.
    EXPECT_TRUE(Steps(log).empty());
    EXPECT_EQ(CurrencyController::GetMoney(), 120);
    EXPECT_EQ(CurrencyController::GetKey(), 0);
}

TEST_F(DevStartActionsTest, TooFewPaintColoursLeaveThePaintAlone) {
    engine::LogCapture log;
    dev->freeSetPaintColor = true;
    // One colour for five textures. Even texture 0, which has a matching entry, stays grey: 0.5 of
    // 255 is stored as 128.
    dev->tempPaintColor = {{1, 0, 0, 1}};
    DevStartActions::Run(*dev);
    EXPECT_TRUE(log.Contains("tempPaintColor has 1 colours for 5 paint textures", engine::LogLevel::Warning));
    EXPECT_EQ(tools->paintTextureArr[0]->GetPixel32(0, 0), (engine::Color32{128, 128, 128, 255}));
}

// The series' levels are bought in turn, wrap after the last, and a change of
// series starts again at its first level.
TEST_F(DevStartActionsTest, TheTestUpgradeSeriesStepsWrapsAndChangesType) {
    Room();
    StepFrames(1);
    dev->isUpgradeTestType1 = true;
    dev->currTestUpgradeLevel = 1;
    ASSERT_NE(DataManager::GetUpgradeTestItem(1, true), nullptr);
    const int max = DataManager::GetMaxUpgradeTestLevel(true);
    // With a single level the first purchase would wrap straight back to 1, and the steps below
    // could not be told apart.
    ASSERT_GE(max, 2);

    CurrencyController::SetMoney(0);
    const int firstCost = DataManager::GetUpgradeTestItem(1, true)->spend;
    // Exactly the price of level 1: having just enough is enough, and the purchase leaves 0 coins.
    CurrencyController::SetMoney(firstCost);
    DevStartActions::UpgradeTest(*dev);
    EXPECT_EQ(dev->currTestUpgradeLevel, 2);
    EXPECT_EQ(CurrencyController::GetMoney(), 0);

    const int cost2 = DataManager::GetUpgradeTestItem(2, true)->spend;
    // A free second level could be bought with no coins, so the refusal below needs a price above
    // 0.
    ASSERT_GT(cost2, 0);
    DevStartActions::UpgradeTest(*dev);
    EXPECT_EQ(dev->currTestUpgradeLevel, 2) << "too few coins: nothing happens";

    // Has to cover levels 2 to max and then level 1 once more.
    CurrencyController::SetMoney(100000);
    // Buys each remaining level once, the last included. With a max of 3 the level goes 2, 3, 1.
    for (int i = 2; i <= max; ++i) DevStartActions::UpgradeTest(*dev);
    EXPECT_EQ(dev->currTestUpgradeLevel, 1) << "past the last level comes the first";

    // Moves on to level 2 first, so that a wrong reset by the same-series call would be visible.
    DevStartActions::UpgradeTest(*dev);
    DevStartActions::ChangeType(*dev, true);
    EXPECT_EQ(dev->currTestUpgradeLevel, 2) << "the same series: no change";
    // A real change of series stores the new type and returns to level 1, whatever level the old
    // one had reached.
    DevStartActions::ChangeType(*dev, false);
    EXPECT_FALSE(dev->isUpgradeTestType1);
    EXPECT_EQ(dev->currTestUpgradeLevel, 1);
}

}  // namespace
