// Off-screen pictures of every screen at phone sizes, for people to look at:
// build/<config>/screenshots/<screen>_<w>x<h>.png.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "LoopFixture.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "game/base/ConstantVar.h"
#include "game/devtools/TestController.h"
#include "game/presentation/MainCamera.h"
#include "game/ui/CommonUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/data/DataManager.h"

namespace {
using game::UIType;

// Each test runs once per width and height pair. The constructor, the off-screen context and Shot
// all take the size from the same parameter, so app, framebuffer and picture agree. The tests walk
// one running world from screen to screen, step frames to let a screen settle, then take its
// picture under that screen's name. LevelController's shared state and the open screen carry over
// from one picture to the next, so moving a step changes what later ones start from.
class ScreenshotTest : public looptest::LoopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // GetParam can be used here because the test framework sets the parameter before it constructs
    // the fixture.
    ScreenshotTest() : LoopTest(looptest::SizedApp(GetParam().first, GetParam().second)) {}
    void Shot(const std::string& name) {
        auto [w, h] = GetParam();
        looptest::ScreenPicture(GetWorld(), name, w, h);
    }
};

TEST_P(ScreenshotTest, EveryScreen) {
    // Software GL takes minutes for these: only when asked for.
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the screen pictures";
    auto [w, h] = GetParam();
    // The context is opened before EnableGpu and, as a local, stays open for the whole body, so
    // every later picture is drawn while it exists.
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    game::CurrencyController::EarnMoney(1250, false);
    Launch();
    // No press separates LoadingUI from MainUI, so this picture depends on the frame count: many
    // more than 40 frames could photograph the home screen under the name LoadingUI.
    ASSERT_TRUE(RunUntil([&] { return IsTop(UIType::LoadingUI); }, 60));
    StepFrames(40);
    Shot("LoadingUI");
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    StepFrames(30);
    Shot("MainUI");
    Press("Canvas/MainUI/SettingsBtnItem/SettingsBtn");
    ASSERT_TRUE(WaitFor(UIType::SettingsUI));
    Shot("SettingsUI");
    Back();
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    // Back depends on the screen on top: over MainUI it brings up QuitUI, over SettingsUI or
    // QuitUI it returns to MainUI. The waits between presses make each one reach the intended
    // screen.
    Back();
    ASSERT_TRUE(WaitFor(UIType::QuitUI));
    Shot("QuitUI");
    Back();
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    Manager()->OpenUI(UIType::RateUI);
    ASSERT_TRUE(WaitFor(UIType::RateUI));
    Shot("RateUI");
    Manager()->CloseUI();
    // The home screen's developer panel with every item switched on.
    if (auto* dev = game::TestController::InstanceOrNull()) {
        dev->freeSetLevel = dev->freeSetLevelEntity = dev->freeSetMoney = true;
        dev->enableVirateTest = dev->freeSelectSceneItem = true;
        // MainUI is left for GameUI and opened again, so that it opens with the switches already
        // on.
        Manager()->OpenUI(UIType::GameUI);
        Manager()->OpenUI(UIType::MainUI);
        ASSERT_TRUE(WaitFor(UIType::MainUI));
        Press("Canvas/MainUI/DevItems/DevBtn");
        StepFrames(5);
        Shot("MainUI_DevPanel");
        Press("Canvas/MainUI/DevItems/DevPanel/Close");
        // The controller outlives this picture, so its switches go off again before the later
        // screens are taken.
        dev->freeSetLevel = dev->freeSetLevelEntity = dev->freeSetMoney = false;
        dev->enableVirateTest = dev->freeSelectSceneItem = false;
    }
    // The group is finished by a direct call, so the success screen can be shown without playing a
    // level part.
    game::LevelController::FinishGroup();
    Manager()->OpenUI(UIType::SuccessUI_LevelPart);
    StepFrames(150);
    Shot("SuccessUI_LevelPart");
    // This must be set before the screen opens: OpenUI is given only the screen type, so the
    // appliance travels through the shared state.
    game::LevelController::State().unlockNewApplianceID = 4;  // the microwave: the one model there is
    Manager()->OpenUI(UIType::SuccessUI_LevelPart_GetAppliance);
    StepFrames(100);
    Shot("SuccessUI_LevelPart_GetAppliance");
    // The bonus offer with its spinning preview, and the bonus result.
    game::LevelController::State().currLevel = 2;
    // Part indices start at 0, so 3 is the fourth part.
    game::LevelController::State().currLevelPart = 3;
    Manager()->OpenUI(UIType::SuccessUI_BeforeBonus);
    StepFrames(240);
    Shot("SuccessUI_BeforeBonus");
    Manager()->OpenUI(UIType::SuccessUI_AfterBonus);
    StepFrames(60);
    Shot("SuccessUI_AfterBonus");
    Manager()->commonUI->ShowFadeAnima(nullptr, nullptr);
    StepFrames(60);
    Shot("CommonUI_Wipe");
    // The home screen opened next is waited for and pressed, so the wipe must be over first.
    ASSERT_TRUE(RunUntil([&] { return !Manager()->commonUI->IsPlayFade(); }, 300));
    // The HUD after PLAY, then with a part waiting on the shelf, drawn over the panel.
    Manager()->OpenUI(UIType::MainUI);
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    StepFrames(30);
    ASSERT_TRUE(PressPlay());
    StepFrames(60);
    Shot("GameUI");
    auto* hud = Manager()->gameUI.Get();
    auto* cam = game::MainCamera::InstanceOrNull();
    // The loop below uses all three pointers unchecked, so a missing one ends the test here.
    ASSERT_TRUE(hud && cam && cam->frontCamera);
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* item = GetWorld().CreateObject("ShelvedPart");
        item->SetLayer(game::ConstantVar::Layer::FrontItem);
        item->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshPrimitives::Box({0.035f, 0.035f, 0.012f});
        auto mat = std::make_shared<engine::Material>("Standard");
        mat->SetMainColor({0.75f, 0.78f, 0.82f, 1});
        item->AddComponent<engine::MeshRenderer>(mat);
        engine::Vec3 at = hud->GetItemScreenPosition(nullptr);
        // The HUD supplies only x and y. The depth is fixed at 0.6 for the front camera, whatever
        // z the HUD returned.
        item->transform()->SetPosition(cam->frontCamera->ScreenToWorldPoint({at.x, at.y, 0.6f}));
        item->transform()->SetLocalEulerAngles({20, 30, 0});
    }
    StepFrames(40);
    Shot("GameUI_Shelf");
    // The faces the repairs call, with stand-ins for their parts.
    struct Paint : game::PaintPart {
        void SelectColor(int) override {}
        void ClickDoneBtn() override {}
    } paint;
    struct Sticker : game::StickerPart {
        bool OnDragSticker(const engine::Vec3&) override { return false; }
        void OnPointUpSticker() override {}
        void HideBottomItem() override {}
    } sticker;
    hud->HideBottomItem();
    StepFrames(30);
    hud->ShowSelectColor(&paint, nullptr);
    hud->ShowDoneBtn(&paint);
    StepFrames(40);
    Shot("GameUI_ColorsDone");
    hud->HideBottomItem();
    // The done button has a hide call of its own beside HideBottomItem, and both run before the
    // sticker face is shown.
    hud->HideDoneBtn();
    StepFrames(30);
    hud->ShowStickItem(&sticker);
    StepFrames(40);
    Shot("GameUI_Sticker");
    hud->HideBottomItem();
    game::LevelController::State().currLevel = 2;  // a level with a key
    game::LevelController::State().currLevelPart = 0;
    // The call takes no arguments, so level and part have to be in the shared state before it.
    hud->InitKeyEntity();
    StepFrames(150);
    Shot("GameUI_KeyBubble");
    hud->ClickKey(0);
    StepFrames(30);
    Shot("GameUI_KeyPanel");
}

// The unlock progress toward every appliance and the new-appliance screen of
// every appliance: SuccessUI_LevelPart_Unlock_<id>_<W>x<H>.png and
// SuccessUI_LevelPart_GetAppliance_<id>_<W>x<H>.png.
TEST_P(ScreenshotTest, EveryNewAppliance) {
    // Only the variable's presence is tested, so any value switches the pictures on, even 0.
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the screen pictures";
    auto [w, h] = GetParam();
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    Launch();
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    // Half-way to each appliance's unlock: SuccessUI_LevelPart_Unlock_<id>_<W>x<H>.png.
    std::map<int, std::vector<std::pair<int, int>>> toward;
    // Levels count from 1 and parts from 0. Parts at 100 percent are left out because they
    // complete an unlock instead of leading toward it, and parts without progress data are skipped
    // before the percentage is read.
    for (int l = 1; l <= game::DataManager::GetLevelCount(); ++l)
        for (int k = 0; k < game::DataManager::GetLevelPartCount(l); ++k)
            if (auto p = game::LevelController::GetApplianceProgress(l, k); p && p->currPercent < 100)
                toward[p->applianceID].push_back({l, k});
    for (auto& [id, at] : toward) {
        // An entry exists only once a part was pushed into it, so the list is not empty and the
        // middle index is valid: one part gives index 0, four or five give index 2.
        auto [l, k] = at[at.size() / 2];
        game::LevelController::State().currLevel = l;
        game::LevelController::State().currLevelPart = k;
        Manager()->OpenUI(UIType::SuccessUI_LevelPart);
        StepFrames(150);
        Shot("SuccessUI_LevelPart_Unlock_" + std::to_string(id));
        // Going home between appliances makes the success screen open afresh for the next one,
        // with the level and part just set.
        Manager()->OpenUI(UIType::MainUI);
        ASSERT_TRUE(WaitFor(UIType::MainUI));
    }
    for (int id : game::DataManager::GetApplianceIDList()) {
        game::LevelController::State().unlockNewApplianceID = id;
        Manager()->OpenUI(UIType::SuccessUI_LevelPart_GetAppliance);
        StepFrames(100);
        Shot("SuccessUI_LevelPart_GetAppliance_" + std::to_string(id));
        Manager()->OpenUI(UIType::MainUI);
        ASSERT_TRUE(WaitFor(UIType::MainUI));
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ScreenshotTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{1536, 2048}),
                         [](const auto& info) {
                             // Gives names such as 720x1280. Test names allow only letters, digits
                             // and underscores and must differ within the suite.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
