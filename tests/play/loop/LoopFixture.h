#pragma once
// The real start scene headless, with helpers to find and press the screens' buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/devtools/TestController.h"
#include "game/flow/GameController.h"
#include "game/progress/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/appliance/GroupModel.h"
#include "game/presentation/MainCamera.h"
#include "game/platform/AdsController.h"
#include "game/platform/Platform.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UIManager.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/PlatformTestKit.h"
#include "tests/support/PlayTest.h"

namespace looptest {

class LoopTest : public rbtest::PlayTest {
protected:
    explicit LoopTest(engine::HeadlessApp::Options o = {}) : rbtest::PlayTest(o) {}
    void Launch() { game::StartScene::Build(GetWorld()); }
    game::UIManager* Manager() { return game::UIManager::InstanceOrNull(); }
    bool IsTop(game::UIType t) {
        game::UIType top;
        return Manager() && Manager()->TopType(top) && top == t;
    }
    bool WaitFor(game::UIType t, int frames = 900) {
        return RunUntil([&] { return IsTop(t) && !Manager()->TopUI()->IsStopOption(); }, frames);
    }
    // Screen point of an object's centre.
    engine::Vec2 Where(const char* path) {
        engine::GameObject* go = GetWorld().Find(path);
        EXPECT_NE(go, nullptr) << path;
        if (!go) return {0, 0};
        engine::Vec3 c[4];
        go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Taps an element's centre; fails naming whatever lies on top of it and would take the tap.
    void Press(const char* path) {
        engine::Vec2 p = Where(path);
        engine::GameObject* target = GetWorld().Find(path);
        auto hits = GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(p);
        if (target && (hits.empty() || !IsWithin(hits.front()->gameObject(), target)))
            ADD_FAILURE() << "a tap on " << path << " lands on "
                          << (hits.empty() ? std::string("nothing that takes it") : PathOf(hits.front()->gameObject()));
        Tap(p.x, p.y);
    }
    static bool IsWithin(engine::GameObject* go, engine::GameObject* root) {
        for (engine::Transform* t = go->transform(); t; t = t->Parent())
            if (t->gameObject() == root) return true;
        return false;
    }
    static std::string PathOf(engine::GameObject* go) {
        std::string path = go->Name();
        for (engine::Transform* t = go->transform()->Parent(); t; t = t->Parent()) path = t->gameObject()->Name() + "/" + path;
        return path;
    }
    // Plays the appliance on the bench with touches until it succeeds.
    bool PlayTheLevelPart() {
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        game::MainCamera* cam = game::MainCamera::InstanceOrNull();
        EXPECT_NE(model, nullptr) << "no appliance on the bench";
        EXPECT_NE(cam, nullptr) << "no main camera";
        if (!model || !cam || !model->GetGroup()) return false;
        player.emplace(App(), cam->mCamera.Get(), cam->frontCamera.Get(), model->GetGroup());
        return player->PlayToSuccess();
    }
    // Home's PLAY: the home screen fades and the level part starts.
    bool PressPlay() {
        // The overlay's wipe that brought the home screen back blocks touches until it has gone.
        game::CommonUI* overlay = Manager()->commonUI.Get();
        if (!RunUntil([&] { return !overlay || !overlay->isPlayFade; }, 300)) return false;
        Press("Canvas/MainUI/StartBtnItem/StartBtn");
        return RunUntil([&] { return !Manager()->OpenedUI().empty() && Manager()->OpenedUI().back() == game::UIType::GameUI; },
                        120);
    }
    // PLAY, then the level part played to its success screen; none when it did not get there.
    game::SuccessUI_LevelPart* PlayToSuccessScreen() {
        if (!PressPlay()) {
            ADD_FAILURE() << "PLAY did not start the level part";
            return nullptr;
        }
        if (!PlayTheLevelPart()) {
            ADD_FAILURE() << "the appliance did not succeed; worked: " << (player ? player->WorkedText() : "");
            return nullptr;
        }
        if (!WaitFor(game::UIType::SuccessUI_LevelPart, 600)) {
            ADD_FAILURE() << "the success sequence did not end on the success screen";
            return nullptr;
        }
        return game::GetScreen<game::SuccessUI_LevelPart>(game::UIType::SuccessUI_LevelPart);
    }
    std::optional<rbtest::AppliancePlayer> player;
};

// A headless game of the given screen size, for the screen pictures.
inline engine::HeadlessApp::Options SizedApp(int w, int h) {
    engine::HeadlessApp::Options o;
    o.width = w;
    o.height = h;
    return o;
}

// Draws the world and writes build/<config>/screenshots/<name>_<w>x<h>.png.
inline void ScreenPicture(engine::World& world, const std::string& name, int w, int h) {
    auto& rs = world.GetSystem<engine::RenderSystem>();
    rs.RenderFrame();
    std::filesystem::path dir = std::filesystem::path(RB_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    std::string file = (dir / (name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string();
    EXPECT_TRUE(rs.SaveScreenshot(file)) << file;
}

}  // namespace looptest
