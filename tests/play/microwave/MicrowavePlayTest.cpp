// Plays the microwave's level parts headless with scripted touches, from the
// first screw to the success sequence.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "game/appliance/CommondCenter.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/Screw.h"
#include "game/tools/ToolBase.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;

namespace {

// A hidden window's GL ES 3 context for the off-screen renderer (SDL_VIDEODRIVER=offscreen).
struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    OffscreenGl(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("microwave", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~OffscreenGl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

class MicrowavePlayTest : public PlayTest {
protected:
    MicrowavePlayTest() {
        bench.emplace(GetWorld());
        // RB_SCREENSHOT_DIR=folder: the off-screen renderer saves what a player sees at each step.
        if (const char* dir = std::getenv("RB_SCREENSHOT_DIR"); dir && *dir) {
            gl_.emplace(GetWorld().screenWidth, GetWorld().screenHeight);
            if (gl_->context && GetWorld().GetSystem<engine::RenderSystem>().EnableGpu()) shotDir_ = dir;
        }
    }
    void Shot(const std::string& name) {
        if (shotDir_.empty()) return;
        auto& rs = GetWorld().GetSystem<engine::RenderSystem>();
        rs.RenderFrame();
        rs.SaveScreenshot(shotDir_ + "/" + name + ".png");
    }
    std::optional<OffscreenGl> gl_;
    std::string shotDir_;
    ~MicrowavePlayTest() override {
        bench.reset();
        if (gl_) GetWorld().GetSystem<engine::RenderSystem>().DisableGpu();
    }

    template <class T>
    T* PartNamed(const std::string& name) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool WaitFor(const std::function<bool()>& done, int frames = 400) { return RunUntil(done, frames); }

    // The shared gesture driver, on whichever appliance is on the bench now.
    AppliancePlayer& Player() {
        if (!player_ || playerGroup_ != bench->group) {
            player_.emplace(App(), bench->camera, bench->front, bench->group);
            playerGroup_ = bench->group;
        }
        return *player_;
    }
    void HoldUntil(Vec2 at, const std::function<bool()>& done, int maxFrames = 400) { Player().HoldUntil(at, done, maxFrames); }
    // Unscrews (or screws in) every screw of the casing in turn.
    void TurnScrews(bool in) {
        for (const char* name : {"Screws/Screw1", "Screws/Screw2", "Screws/Screw3"}) {
            auto* s = PartNamed<game::Screw>(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_TRUE(WaitFor([&] { return s->isStartSuccess && (in ? s->isPart02 : s->isPart01); })) << name;
            Player().TurnScrew(s);
        }
    }
    Vec3 CapCentre(game::DragMoveCap* cap) { return Player().CapCentre(cap); }
    void DragCapOff(game::DragMoveCap* cap, Vec3 by) { Player().DragCapOff(cap, by); }
    void DragCapHome(game::DragMoveCap* cap, Vec3 home, Vec2 past) { Player().DragCapHome(cap, home, past); }
    void Brush(game::ClearDust* dust) { Player().Brush(dust); }
    void ExpectSuccess() {
        ASSERT_TRUE(WaitFor([&] { return bench->group->isSuccess; }, 600));
        ASSERT_TRUE(WaitFor([&] { return !bench->ui->OpenedUI().empty(); }, 600));
        EXPECT_EQ(bench->ui->OpenedUI().front(), game::UIType::SuccessUI_LevelPart);
    }
    // Plays whatever part or fastener is listening, the way a player would, until the appliance succeeds.
    void PlayToSuccess(std::vector<std::string>& worked) {
        Player().SetPlateHome(plateHome_);
        Player().PlayToSuccess();
        worked = Player().Worked();
    }
    Vec3 plateHome_{0};
    std::optional<AppliancePlayer> player_;
    game::Group* playerGroup_ = nullptr;

    std::optional<MicrowaveBench> bench;
};

TEST_F(MicrowavePlayTest, FirstLevelPartDustyFanGrilleFromTheFirstScrewToSuccess) {
    engine::LogCapture log;
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    EXPECT_EQ(game::LevelController::GetCurrLevelPart(), 4001);
    auto* casing = PartNamed<game::DragMoveCap>("Casing");
    auto* grille = PartNamed<game::ClearDust>("FanGrille");
    ASSERT_NE(casing, nullptr);
    ASSERT_NE(grille, nullptr);

    StepFrames(70);
    Shot("01-screws");
    TurnScrews(false);
    ASSERT_TRUE(WaitFor([&] { return casing->currState == game::DragMoveCap::state::dragAway; }));
    Shot("02-casing");
    const Vec3 casingHome = CapCentre(casing);
    DragCapOff(casing, {0.4f, 0, 0});
    ASSERT_TRUE(WaitFor([&] { return casing->IsOpened(); }));
    ASSERT_TRUE(WaitFor([&] { return grille->isStartSuccess; }));
    StepFrames(30);
    Shot("03-dusty-grille");
    Brush(grille);
    Shot("04-brushed");
    ASSERT_TRUE(WaitFor([&] { return grille->IsFinish(); }));
    ASSERT_TRUE(WaitFor([&] { return casing->currState == game::DragMoveCap::state::dragBack; }));
    DragCapHome(casing, casingHome, {-15, 0});
    EXPECT_EQ(casing->currState, game::DragMoveCap::state::good);
    TurnScrews(true);
    ExpectSuccess();
    Shot("05-success");
    // Success and finish effects belong to the appliance content, which may not be there yet.
    for (auto& l : log.Lines(engine::LogLevel::Warning))
        if (l.find("Effect/ApplianceSuccess") == std::string::npos && l.find("Effect/Other") == std::string::npos) ADD_FAILURE() << l;
}

}  // namespace

namespace {

struct LevelPartCase {
    int levelPart;
    std::vector<std::string> mustWork;  // parts the player works on, in order of first touch
};

class MicrowaveLevelPartTest : public MicrowavePlayTest, public ::testing::WithParamInterface<LevelPartCase> {};

// Every part kind of the microwave is met in the first levels; each level part plays to its success sequence.
TEST_P(MicrowaveLevelPartTest, PlaysToTheSuccessSequence) {
    const LevelPartCase& c = GetParam();
    engine::LogCapture log;
    game::LevelController::Init();
    game::LevelController::LoadAppliance(c.levelPart, false);
    auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
    ASSERT_NE(model, nullptr);
    bench->group = model->GetGroup();
    if (auto* plate = PartNamed<game::GussetPlate>("GussetPlate")) plateHome_ = plate->transform()->Position();
    game::LevelController::ActiveAppliance();
    std::vector<std::string> worked;
    PlayToSuccess(worked);
    ExpectSuccess();
    if (HasFailure()) {
        std::string seen;
        for (auto& w : worked) seen += w + " ";
        ADD_FAILURE() << "worked: " << seen;
    }
    for (const std::string& name : c.mustWork)
        EXPECT_NE(std::find(worked.begin(), worked.end(), name), worked.end()) << name;
    for (auto& l : log.Lines(engine::LogLevel::Warning))
        if (l.find("Effect/ApplianceSuccess") == std::string::npos && l.find("Effect/Other") == std::string::npos)
            ADD_FAILURE() << l;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, MicrowaveLevelPartTest,
                         ::testing::Values(LevelPartCase{4002, {"Screw1", "Casing", "WireSet"}},
                                           LevelPartCase{4003, {"Casing", "GussetPlate"}},
                                           LevelPartCase{4004, {"Door", "Turntable"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

}  // namespace
