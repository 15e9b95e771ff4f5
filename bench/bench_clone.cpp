// Copying components: every prototype of the microwave's prefab cloned, as
// each instance of the prefab does, next to creating the same components
// fresh (the floor a copy cannot go below).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "game/flow/StartScene.h"

namespace {
// Times cloning every component prototype of the microwave prefab, and beside it creating
// components of the same types through the registry. Both benchmarks take their list from here;
// the component types are registered before the prefab is loaded. The list is empty when the load
// fails.
std::vector<const engine::PrefabComponent*> MicrowavePrototypes() {
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    // Static because the returned pointers reach into the prefab, which must outlive both
    // benchmarks. It also means one load per process.
    static std::shared_ptr<const engine::Prefab> prefab = engine::Prefab::Load("Appliance/Microwave");
    std::vector<const engine::PrefabComponent*> out;
    if (prefab)
        for (const auto& node : prefab->Nodes())
            for (const auto& pc : node.components) out.push_back(&pc);
    return out;
}

void BM_CloneMicrowavePrototypes(benchmark::State& state) {
    const auto protos = MicrowavePrototypes();
    // No return is needed: the library does not enter the timing loop after SkipWithError.
    if (protos.empty()) state.SkipWithError("no microwave prefab");
    for (auto _ : state)
        for (const auto* pc : protos) benchmark::DoNotOptimize(pc->proto->Clone());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(protos.size()));
}
BENCHMARK(BM_CloneMicrowavePrototypes)->Unit(benchmark::kMicrosecond);

void BM_Baseline_CreateMicrowaveComponents(benchmark::State& state) {
    const auto protos = MicrowavePrototypes();
    std::vector<const engine::ComponentRegistry::Entry*> entries;
    // Prototypes without a registry entry are left out, so items are counted from entries below,
    // not from protos.
    for (const auto* pc : protos)
        if (const auto* e = engine::ComponentRegistry::Of(*pc->proto)) entries.push_back(e);
    for (auto _ : state)
        for (const auto* e : entries) benchmark::DoNotOptimize(e->create());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(entries.size()));
}
BENCHMARK(BM_Baseline_CreateMicrowaveComponents)->Unit(benchmark::kMicrosecond);
}  // namespace
