// The frame's update pass and the event broadcaster, each next to the plain
// loop it costs on top of.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"

using namespace engine;

namespace {

// Measures a world step and an event broadcast, each beside a baseline that does similar work
// without the engine. Measured code and baseline share these counts and report iterations times
// count as items, so their rates compare directly. The broadcast benchmarks reset the process-wide
// state before and after, so that listeners do not carry over.
constexpr int kObjects = 10000;
constexpr int kListeners = 100;

class Spinner : public ComponentOf<Spinner> {
public:
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};

// A full frame with 10,000 objects of one updating component each.
void BM_WorldStep10kComponents(benchmark::State& state) {
    World world;
    for (int i = 0; i < kObjects; ++i) world.CreateObject("o")->AddComponent<Spinner>();
    world.Step(1.0f / 60.0f);  // Start runs once, outside the measurement
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WorldStep10kComponents)->Unit(benchmark::kMicrosecond);

// Baseline: the same virtual calls over a plain array, no world.
struct PlainBase {
    // The items are deleted through PlainBase pointers, which needs a virtual destructor.
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0.0f;
    void Update() override { angle += 1.0f; }
};
void BM_Baseline_VirtualCalls10k(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> items;
    for (int i = 0; i < kObjects; ++i) items.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& p : items) p->Update();
        // Makes the compiler treat the new angles as seen, so it cannot drop or merge updates
        // across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Baseline_VirtualCalls10k)->Unit(benchmark::kMicrosecond);

// Only the addresses matter: each listener gets an owner of its own.
int g_owners[kListeners];

void BM_Broadcast100Listeners(benchmark::State& state) {
    engine::ProcessState::ResetAll();
    long hits = 0;
    for (int i = 0; i < kListeners; ++i) EventCenter::AddListener("OnUpdate", &g_owners[i], [&hits] { ++hits; });
    for (auto _ : state) EventCenter::Broadcast("OnUpdate");
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kListeners);
    // Has to come before hits goes out of scope, since the handlers hold a reference to it.
    engine::ProcessState::ResetAll();
}
BENCHMARK(BM_Broadcast100Listeners);

void BM_BroadcastTyped100Listeners(benchmark::State& state) {
    engine::ProcessState::ResetAll();
    long sum = 0;
    for (int i = 0; i < kListeners; ++i)
        EventCenter::AddListener<int>("Coins", &g_owners[i], [&sum](int v) { sum += v; });
    // The literal is an int, matching AddListener<int>. Each broadcast adds 100 to sum, 1 per
    // listener.
    for (auto _ : state) EventCenter::Broadcast("Coins", 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kListeners);
    engine::ProcessState::ResetAll();
}
BENCHMARK(BM_BroadcastTyped100Listeners);

// Baseline: calling 100 std::function handlers directly.
void BM_Baseline_FunctionCalls100(benchmark::State& state) {
    long hits = 0;
    // Fills the vector with copies of one handler, all counting into the same hits.
    std::vector<std::function<void()>> fns(kListeners, [&hits] { ++hits; });
    for (auto _ : state)
        for (auto& f : fns) f();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_Baseline_FunctionCalls100);

}  // namespace
