// Off-screen pictures of every screen at phone sizes, for people to look at:
// build/<config>/screenshots/<screen>_<w>x<h>.png.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "LoopFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/ui/CommonUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/SuccessUI_LevelPart.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The GL driver keeps allocations in modules it unloads; they are not ours to free.
#define RB_IGNORE_DRIVER_LEAKS __lsan::ScopedDisabler lsanOff
#else
#define RB_IGNORE_DRIVER_LEAKS
#endif

namespace {
using game::UIType;

struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    OffscreenGl(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("screens", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~OffscreenGl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

engine::HeadlessApp::Options Size(int w, int h) {
    engine::HeadlessApp::Options o;
    o.width = w;
    o.height = h;
    return o;
}

class ScreenshotTest : public looptest::LoopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    ScreenshotTest() : LoopTest(Size(GetParam().first, GetParam().second)) {}
    void Shot(const std::string& name) {
        auto& rs = GetWorld().GetSystem<engine::RenderSystem>();
        rs.RenderFrame();
        auto [w, h] = GetParam();
        std::filesystem::path dir = std::filesystem::path(RB_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string file = (dir / (name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
        EXPECT_TRUE(rs.SaveScreenshot(file)) << file;
    }
};

TEST_P(ScreenshotTest, EveryScreen) {
    RB_IGNORE_DRIVER_LEAKS;
    // Software GL takes minutes for these: only when asked for.
    if (!std::getenv("RB_SCREENSHOTS")) GTEST_SKIP() << "set RB_SCREENSHOTS=1 to write the screen pictures";
    auto [w, h] = GetParam();
    OffscreenGl gl(w, h);
    if (!gl.context) GTEST_SKIP() << "no off-screen GL ES 3 context: " << SDL_GetError();
    ASSERT_TRUE(GetWorld().GetSystem<engine::RenderSystem>().EnableGpu());
    game::CurrencyController::EarnMoney(1250, false);
    Launch();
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
    Back();
    ASSERT_TRUE(WaitFor(UIType::QuitUI));
    Shot("QuitUI");
    Back();
    ASSERT_TRUE(WaitFor(UIType::MainUI));
    Manager()->OpenUI(UIType::RateUI);
    ASSERT_TRUE(WaitFor(UIType::RateUI));
    Shot("RateUI");
    Manager()->CloseUI();
    game::LevelController::FinishGroup();
    Manager()->OpenUI(UIType::SuccessUI_LevelPart);
    StepFrames(150);
    Shot("SuccessUI_LevelPart");
    game::LevelController::unlockNewApplianceID = 4;  // the microwave: the one model there is
    Manager()->OpenUI(UIType::SuccessUI_LevelPart_GetAppliance);
    StepFrames(100);
    Shot("SuccessUI_LevelPart_GetAppliance");
    Manager()->commonUI->ShowFadeAnima(nullptr, nullptr);
    StepFrames(60);
    Shot("CommonUI_Wipe");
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
    ASSERT_TRUE(hud && cam && cam->frontCamera);
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* item = GetWorld().CreateObject("ShelvedPart");
        item->SetLayer(game::ConstantVar::Layer::FrontItem);
        item->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshPrimitives::Box({0.035f, 0.035f, 0.012f});
        auto mat = std::make_shared<engine::Material>("Standard");
        mat->SetMainColor({0.75f, 0.78f, 0.82f, 1});
        item->AddComponent<engine::MeshRenderer>(mat);
        engine::Vec3 at = hud->GetItemScreenPosition(nullptr);
        item->transform()->SetPosition(cam->frontCamera->ScreenToWorldPoint({at.x, at.y, 0.6f}));
        item->transform()->SetLocalEulerAngles({20, 30, 0});
    }
    StepFrames(40);
    Shot("GameUI_Shelf");
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ScreenshotTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
