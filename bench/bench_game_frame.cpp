// The per-frame cost of the whole game headless while a scripted player works
// each part kind: the level part on the bench with its HUD, tools, effects and
// sense, every frame's update, tweens, routines and layout (no drawing, as in a
// headless run), plus the touches themselves. Each level part is played to its
// success show once per iteration; the frames are timed one gesture at a time
// and put down to the kind of part that was listening. Beside the 0.3 ms a
// frame's game logic may take; a 60 Hz frame has 16.7 ms in all.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/resources/Resources.h"
#include "game/appliance/ItemBase.h"
#include "game/flow/LevelServices.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"

namespace {

std::string KindOf(const game::ItemBase& item) {
    const char* mangled = typeid(item).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    if (name.rfind("game::", 0) == 0) name = name.substr(6);
    return name;
}

struct KindTime {
    double seconds = 0;
    long frames = 0;
};

// One level part played headless from loading to success; false when it did not finish.
bool PlayLevelPart(int levelPart, std::map<std::string, KindTime>& kinds, long& frames, double& seconds) {
    const std::string data = (std::filesystem::temp_directory_path() / ("rb-bench-frame-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    setenv("RB_DATA_DIR", data.c_str(), 1);
    engine::ProcessState::ResetAll();
    engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
    bool ok = false;
    {
        engine::HeadlessApp app{engine::HeadlessApp::Options{}};
        rbtest::MicrowaveBench bench(app.GetWorld());
        game::LevelServices::AddPaintSwatches(*bench.tools);
        game::LevelController::Init();
        game::LevelController::LoadAppliance(levelPart, false);
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        if (model) {
            bench.group = model->GetGroup();
            bench.ui->OpenUI(game::UIType::GameUI);
            game::LevelController::ActiveAppliance();
            rbtest::AppliancePlayer player(app, bench.camera, bench.front, bench.group);
            const long until = app.FramesRun() + 12000;
            using Clock = std::chrono::steady_clock;
            while (!bench.group->isSuccess && app.FramesRun() < until) {
                game::ItemBase* item = player.Listening();
                const std::string kind = item ? KindOf(*item) : "(between parts)";
                const long before = app.FramesRun();
                const auto t0 = Clock::now();
                if (item)
                    player.WorkOnce();
                else
                    app.StepFrames(5);
                const double s = std::chrono::duration<double>(Clock::now() - t0).count();
                KindTime& k = kinds[kind];
                k.seconds += s;
                k.frames += app.FramesRun() - before;
                seconds += s;
                frames += app.FramesRun() - before;
            }
            ok = bench.group->isSuccess;
        }
    }
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(data);
    return ok;
}

void BM_GameFrameWhilePlaying(benchmark::State& state) {
    const int levelPart = static_cast<int>(state.range(0));
    std::map<std::string, KindTime> kinds;
    long frames = 0;
    double seconds = 0;
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        if (!PlayLevelPart(levelPart, kinds, frames, seconds)) {
            state.SkipWithError(("level part " + std::to_string(levelPart) + " did not finish").c_str());
            return;
        }
    }
    // Milliseconds per frame, in all and for each kind of part that was listening.
    state.counters["ms/frame"] = frames ? 1000.0 * seconds / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    for (const auto& [kind, k] : kinds)
        if (k.frames > 0) state.counters[kind] = 1000.0 * k.seconds / static_cast<double>(k.frames);
}

// The level parts the play tests play with the shared player, which together meet every
// part kind but the polishing and painting (the refrigerator's door level parts, whose
// strokes the refrigerator's own play test drives; bench_paint times their drag frame).
BENCHMARK(BM_GameFrameWhilePlaying)
    ->ArgName("levelPart")
    ->ArgsProduct({{4001, 4002, 4003, 4004, 4005, 4006, 4009, 4010, 4011,  // microwave
                    1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,        // washing machine
                    3001, 3002, 3003, 3004, 3005, 3006, 3007,              // television
                    5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008,        // air conditioner
                    6001, 6003, 6004, 6006}})                              // refrigerator
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
