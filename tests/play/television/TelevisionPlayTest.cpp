// Plays the television's level parts headless with scripted touches: the film
// peeled, laid and rubbed free of bubbles, the sticker dragged from the HUD,
// the back opened screw by screw, from the first touch to the success show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/appliance/TVSuccessColorScreen.h"
#include "game/mechanics/Film.h"
#include "game/mechanics/Sticker.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;
using engine::Vec3;

namespace {

struct LevelPartCase {
    int levelPart;
    std::vector<std::string> mustWork;  // parts the player works on, in order of first touch
};

class TelevisionPlayTest : public PlayTest, public ::testing::WithParamInterface<LevelPartCase> {
protected:
    TelevisionPlayTest() {
        bench.emplace(GetWorld());
        shots_.Enable(GetWorld());  // RB_SCREENSHOT_DIR=folder: what a player sees at each step
    }
    ~TelevisionPlayTest() override {
        player_.reset();
        bench.reset();
    }
    AppliancePlayer& Player() {
        if (!player_) player_.emplace(App(), bench->camera, bench->front, bench->group);
        return *player_;
    }
    std::string Describe() {
        std::string out = "worked: " + Player().WorkedText() + "\nmid-phase:";
        for (auto* item : bench->group->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
            if (item->isPart01 || item->isPart02 || item->IsSubscribed())
                out += "\n  " + item->Name() + (item->isPart01 ? " opening" : " closing") +
                       (item->isStartSuccess ? " started" : " waiting") + (item->IsSubscribed() ? " listening" : "");
        return out;
    }
    void Shot(const std::string& name) { shots_.Shot(name); }

    std::optional<MicrowaveBench> bench;
    std::optional<AppliancePlayer> player_;
    StepShots shots_;
};

TEST_P(TelevisionPlayTest, PlaysToTheSuccessShow) {
    const LevelPartCase& c = GetParam();
    engine::LogCapture log;
    game::LevelController::Init();
    game::LevelController::LoadAppliance(c.levelPart, false);
    auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
    ASSERT_NE(model, nullptr);
    bench->group = model->GetGroup();
    bench->ui->OpenUI(game::UIType::GameUI);
    game::LevelController::ActiveAppliance();

    const std::string prefix = "tv" + std::to_string(c.levelPart) + "-";
    int shots = 0;
    std::string lastShot;
    const long until = App().FramesRun() + 12000;
    while (!bench->group->isSuccess && App().FramesRun() < until && !HasFatalFailure()) {
        game::ItemBase* next = Player().Listening();
        if (!next) {
            StepFrames(5);
            continue;
        }
        std::string phase = next->Name() + (next->isPart02 ? "-back" : "");
        if (auto* film = dynamic_cast<game::Film*>(next))
            phase += "-" + std::string(engine::reflect::TypeOf<game::Film::state>().EnumName(
                                static_cast<int>(film->currState)));
        if (phase != lastShot) {
            lastShot = phase;
            ++shots;
            Shot(prefix + (shots < 10 ? "0" : "") + std::to_string(shots) + "-" + phase);
        }
        Player().WorkOnce();
    }
    ASSERT_TRUE(bench->group->isSuccess) << Describe();
    StepFrames(90);  // the camera's success move and the show
    Shot(prefix + "success");
    // The lit screen shows its scrolling colour picture.
    engine::GameObject* lit = bench->group->gameObject()->FindChild("Body/LitScreen");
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(RunUntil([&] { return lit->ActiveSelf(); }, 240));
    auto* scroll = lit->GetComponent<game::TVSuccessColorScreen>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->material, nullptr);
    const float u0 = scroll->material->GetTextureOffset(game::TVSuccessColorScreen::kProperty).x;
    StepFrames(6);
    const float u1 = scroll->material->GetTextureOffset(game::TVSuccessColorScreen::kProperty).x;
    float moved = u1 - u0;  // two texture widths a second to the left, kept within one repeat
    if (moved > 0) moved -= 1;
    EXPECT_NEAR(moved, -2.0f * 6 / 60, 1e-3f) << u0 << " -> " << u1;
    ASSERT_TRUE(RunUntil([&] {
        const auto& o = bench->ui->OpenedUI();
        return std::find(o.begin(), o.end(), game::UIType::SuccessUI_LevelPart) != o.end();
    }, 600));

    const std::vector<std::string>& worked = Player().Worked();
    size_t last = 0;
    for (const std::string& name : c.mustWork) {
        auto it = std::find(worked.begin(), worked.end(), name);
        ASSERT_NE(it, worked.end()) << name << " is never worked\n" << Describe();
        const auto at = static_cast<size_t>(it - worked.begin());
        EXPECT_GE(at, last) << name << " is worked out of order\n" << Describe();
        last = at;
    }
    for (auto& l : log.Lines(engine::LogLevel::Warning)) ADD_FAILURE() << l;
}

INSTANTIATE_TEST_SUITE_P(EveryLevelPart, TelevisionPlayTest,
                         ::testing::Values(LevelPartCase{3001, {"Film"}}, LevelPartCase{3002, {"BackSticker"}},
                                           LevelPartCase{3003, {"Screw1", "BackCover", "Wires"}},
                                           LevelPartCase{3004, {"Screw1", "BackCover", "PowerBoard"}},
                                           LevelPartCase{3005, {"Film", "BackSticker"}},
                                           LevelPartCase{3006, {"BackCover", "PowerBoard", "Wires"}},
                                           LevelPartCase{3007, {"Wires", "Film"}},
                                           LevelPartCase{3008, {"BackSticker", "BackCover", "PowerBoard"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

}  // namespace
