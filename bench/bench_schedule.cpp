// The scheduler's frame with many pending delayed calls and waiting routines,
// next to a plain list of timers doing the same work.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/schedule/Scheduler.h"

using namespace engine;

namespace {
constexpr float kDt = 1.0f / 60.0f;

class Host : public ComponentOf<Host> {};

// 5,000 repeating calls, a tenth of them due each frame.
void BM_RepeatingCallsOneFrame(benchmark::State& state) {
    World w;
    Host* host = w.CreateObject("host")->AddComponent<Host>();
    long fired = 0;
    for (int i = 0; i < 5000; ++i)
        host->InvokeRepeating("Tick", static_cast<float>(i % 10) * kDt, 10 * kDt, [&fired] { ++fired; });
    for (auto _ : state) w.Step(kDt);
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RepeatingCallsOneFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same timers in a plain vector.
void BM_PlainTimersOneFrame(benchmark::State& state) {
    World w;
    struct Timer {
        double due;
        std::function<void()> fn;
    };
    std::vector<Timer> timers;
    long fired = 0;
    for (int i = 0; i < 5000; ++i) timers.push_back({static_cast<double>(i % 10) * kDt, [&fired] { ++fired; }});
    double now = 0;
    for (auto _ : state) {
        w.Step(kDt);
        now += kDt;
        for (auto& t : timers)
            if (t.due <= now + 1e-5) {
                t.fn();
                t.due += 10 * kDt;
            }
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_PlainTimersOneFrame)->Unit(benchmark::kMicrosecond);

Routine Ticker(long* count) {
    for (;;) {
        ++*count;
        co_await NextFrame();
    }
}

// 1,000 routines each resumed once a frame.
void BM_RoutinesOneFrame(benchmark::State& state) {
    World w;
    Host* host = w.CreateObject("host")->AddComponent<Host>();
    long count = 0;
    for (int i = 0; i < 1000; ++i) host->StartRoutine(Ticker(&count));
    for (auto _ : state) w.Step(kDt);
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutinesOneFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
