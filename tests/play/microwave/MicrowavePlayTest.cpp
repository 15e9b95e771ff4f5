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

    void HoldUntil(Vec2 at, const std::function<bool()>& done, int maxFrames = 400) {
        GetInput().QueuePointerDown(at);
        StepFrames(1);
        for (int i = 0; i < maxFrames && !done(); ++i) {
            GetInput().QueuePointerMove(at);
            StepFrames(1);
        }
        GetInput().QueuePointerUp(at);
        StepFrames(1);
    }
    // Unscrews (or screws in) every screw of the casing in turn.
    void TurnScrews(bool in) {
        for (const char* name : {"Screws/Screw1", "Screws/Screw2", "Screws/Screw3"}) {
            auto* s = PartNamed<game::Screw>(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_TRUE(WaitFor([&] { return s->isStartSuccess && (in ? s->isPart02 : s->isPart01); })) << name;
            HoldUntil({360, 200}, [&] { return in ? s->IsFinish() : s->IsOpened(); });
            ASSERT_TRUE(in ? s->IsFinish() : s->IsOpened()) << name;
        }
    }
    Vec3 CapCentre(game::DragMoveCap* cap) const {
        return cap->transform()->TransformPoint(cap->gameObject()->GetComponent<engine::BoxCollider>()->center);
    }
    // Drags a cap by its centre off the appliance, by a world offset.
    void DragCapOff(game::DragMoveCap* cap, Vec3 by) {
        const Vec3 c = CapCentre(cap);
        Drag(bench->ScreenOf(c), bench->ScreenOf(c + by), 20);
    }
    // Drags a returning cap by its centre onto its place, a little past it.
    void DragCapHome(game::DragMoveCap* cap, Vec3 home, Vec2 past) {
        Drag(bench->ScreenOf(CapCentre(cap)), bench->ScreenOf(home) + past, 20);
    }
    void Brush(game::ClearDust* dust) {
        ASSERT_TRUE(WaitFor([&] { return dust->isStartSuccess && dust->currTool; }));
        StepFrames(25);
        Vec2 finger(360, 640);
        GetInput().QueuePointerDown(finger);
        StepFrames(1);
        for (auto& d : dust->dustArr) {
            if (d.isFinished) continue;
            Vec3 tool = bench->front->WorldToScreenPoint(dust->currTool->transform()->Position());
            Vec3 patch = bench->camera->WorldToScreenPoint(d.dustTrans->transform()->Position());
            Vec2 to = finger + Vec2(patch.x - tool.x, patch.y - tool.y);
            for (int i = 1; i <= 10; ++i) {
                GetInput().QueuePointerMove(finger + (to - finger) * (i / 10.0f));
                StepFrames(1);
            }
            finger = to;
            for (int i = 0; i < 200 && !d.isFinished; ++i) {
                GetInput().QueuePointerMove(finger);
                StepFrames(1);
            }
            ASSERT_TRUE(d.isFinished);
        }
        GetInput().QueuePointerUp(finger);
        StepFrames(1);
    }
    void ExpectSuccess() {
        ASSERT_TRUE(WaitFor([&] { return bench->group->isSuccess; }, 600));
        ASSERT_TRUE(WaitFor([&] { return !bench->ui->OpenedUI().empty(); }, 600));
        EXPECT_EQ(bench->ui->OpenedUI().front(), game::UIType::SuccessUI_LevelPart);
    }


    // Plays whatever part or fastener is listening, the way a player would, until the appliance succeeds.
    void PlayToSuccess(std::vector<std::string>& worked) {
        for (int round = 0; round < 80 && !bench->group->isSuccess; ++round) {
            game::ItemBase* active = nullptr;
            for (auto* item : bench->group->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
                if (item->IsSubscribed() && item->isStartSuccess) active = item;
            if (!active) {
                StepFrames(5);
                continue;
            }
            worked.push_back(active->Name());
            if (auto* s = dynamic_cast<game::Screw*>(active)) {
                bool in = s->isPart02;
                HoldUntil({360, 200}, [&] { return in ? s->IsFinish() : s->IsOpened(); });
            } else if (auto* cap = dynamic_cast<game::DragMoveCap*>(active)) {
                if (cap->currState == game::DragMoveCap::state::dragAway) {
                    const Vec3 away = -cap->realMoveDir * 0.4f;  // against the axis: the way a guided cap goes
                    capHomes_[cap] = CapCentre(cap);
                    DragCapOff(cap, away);
                    WaitFor([&] { return cap->IsOpened(); });
                } else if (cap->currState == game::DragMoveCap::state::dragBack) {
                    const Vec2 past = bench->ScreenOf(capHomes_[cap] + cap->realMoveDir * 0.02f) - bench->ScreenOf(capHomes_[cap]);
                    DragCapHome(cap, capHomes_[cap], past);
                } else {
                    StepFrames(5);
                }
            } else if (auto* dust = dynamic_cast<game::ClearDust*>(active)) {
                Brush(dust);
                WaitFor([&] { return dust->IsFinish(); });
            } else if (auto* plate = dynamic_cast<game::GussetPlate*>(active)) {
                if (plate->currState == game::GussetPlate::state::NotRemove) {
                    HoldUntil({200, 300}, [&] { return plate->currState != game::GussetPlate::state::NotRemove; });
                    WaitFor([&] { return plate->IsOpened(); });
                } else if (plate->isPart02) {
                    StepFrames(30);
                    Drag(bench->ScreenOf(plate->transform()->Position()), bench->ScreenOf(plateHome_), 30);
                }
            } else if (auto* wires = dynamic_cast<game::Connection*>(active)) {
                SolveWires(wires);
            } else {
                StepFrames(5);
            }
        }
    }
    void SolveWires(game::Connection* c) {
        const int n = c->WireCount();
        for (int move = 0; move < 3 * n && !c->IsSolved(); ++move) {
            int free = -1;
            for (int s = 0; s <= n; ++s)
                if (c->realPosIndexRevert[static_cast<size_t>(s)] < 0) free = s;
            int wire = free;
            if (free == n)
                for (int i = 0; i < n; ++i)
                    if (c->realPosIndex[static_cast<size_t>(i)] != i) wire = i;
            const Vec3 from = c->lineHeadArr[static_cast<size_t>(wire)]->transform()->Position();
            const Vec3 to = c->targetHeadPosArr[static_cast<size_t>(free)];
            Drag(bench->ScreenOf(from), bench->ScreenOf(to), 15);
        }
        EXPECT_TRUE(c->IsSolved());
    }
    std::map<game::DragMoveCap*, Vec3> capHomes_;
    Vec3 plateHome_{0};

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
