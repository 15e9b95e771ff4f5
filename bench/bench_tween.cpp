// 5,000 running tweens (move, rotate, scale, float) stepped one frame, next to
// the same work written as plain eased lerps in a loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using namespace engine::tween;

namespace {
constexpr int kCount = 5000;
constexpr float kDt = 1.0f / 60.0f;

// The objects both ways of animating work on. The values vector gets its full size here and does
// not grow later, so tweens can hold pointers to its elements.
struct Scene {
    World world;
    std::vector<Transform*> items;
    // A quarter of the items animate a float instead of a transform: i = 3, 7, ... 4999 map to i /
    // 4 = 0 to 1249.
    std::vector<float> values = std::vector<float>(kCount / 4, 0.0f);
    Scene() {
        for (int i = 0; i < kCount; ++i) {
            Transform* t = world.CreateObject("item")->transform();
            // Lays the items out in rows of 100, so item 250 stands at x = 50, z = 2.
            t->SetLocalPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
            items.push_back(t);
        }
    }
};

void BM_TweensStepOneFrame(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kCount; ++i) {
        Transform* t = s.items[static_cast<size_t>(i)];
        Tween tw;
        // Four kinds in turn, 1,250 of each, matching the switch in the plain version below.
        switch (i % 4) {
            case 0: tw = DOMove(t, t->LocalPosition() + Vec3(0, 2, 0), 1.0f); break;
            case 1: tw = DOLocalRotate(t, {0, 90, 0}, 1.0f); break;
            case 2: tw = DOScale(t, 2.0f, 1.0f); break;
            default: {
                float* v = &s.values[static_cast<size_t>(i / 4)];
                // The lambdas copy the pointer, not the local variable v, so they stay valid after
                // this block ends.
                tw = To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f);
            }
        }
        // Endless loops keep the tweens from finishing, so each timed step has the full 5,000 to
        // work on.
        tw.SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    s.world.Step(kDt);  // start values captured
    for (auto _ : state) s.world.Step(kDt);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TweensStepOneFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the same values by hand, no tween bookkeeping.
void BM_PlainLerpsOneFrame(benchmark::State& state) {
    Scene s;
    // Start and end values are computed before the clock starts, as the tweens capture theirs in
    // the untimed first step.
    std::vector<Vec3> from(kCount), to(kCount);
    std::vector<Quat> q0(kCount), q1(kCount);
    for (int i = 0; i < kCount; ++i) {
        auto u = static_cast<size_t>(i);
        from[u] = s.items[u]->LocalPosition();
        to[u] = from[u] + Vec3(0, 2, 0);
        q0[u] = s.items[u]->LocalRotation();
        q1[u] = math::Euler(0, 90, 0);
    }
    float time = 0;
    for (auto _ : state) {
        // The empty world is stepped here too, so its own cost is in both results and the
        // difference is the tweening.
        s.world.Step(kDt);
        time += kDt;
        float f = std::fmod(time, 2.0f);
        // Folds the two-second cycle into a one-second way there and back, like Yoyo: at f = 0.5
        // and at f = 1.5 the input to the ease is 0.5.
        float e = Evaluate(Ease::InOutSine, f > 1 ? 2 - f : f);
        for (int i = 0; i < kCount; ++i) {
            auto u = static_cast<size_t>(i);
            Transform* t = s.items[u];
            switch (i % 4) {
                case 0: t->SetPosition(glm::mix(from[u], to[u], e)); break;
                case 1: t->SetLocalRotation(glm::slerp(q0[u], q1[u], e)); break;
                // Runs from 1 to 2, the end value given to DOScale above.
                case 2: t->SetLocalScale(Vec3(1 + e)); break;
                default: s.values[u / 4] = e;
            }
        }
        benchmark::DoNotOptimize(s.values.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainLerpsOneFrame)->Unit(benchmark::kMicrosecond);

// Making and finishing tweens: 5,000 short tweens created and run to their end.
void BM_TweensCreateAndFinish(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // The last argument is a duration of zero, so the one step below is enough to end these
        // tweens before the next pass makes new ones.
        for (int i = 0; i < kCount; ++i) DOLocalMoveX(s.items[static_cast<size_t>(i)], 1.0f, 0.0f);
        s.world.Step(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TweensCreateAndFinish)->Unit(benchmark::kMicrosecond);
}  // namespace
