// 2,000 live particles: processor time per frame to simulate them and build
// the camera-facing mesh the 3D pass draws in one call. Alpha-blended quads
// are also sorted back to front. The baseline builds one small quad mesh per
// particle, as drawing each particle on its own would.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

using namespace engine;
using namespace engine::anim;

namespace {
constexpr int kLive = 2000;

// Both benchmarks construct this before their timed loop, so creating the objects and emitting the
// particles is not measured. The raw pointers refer to components of objects made in world, so use
// them only while the Scene lives.
struct Scene {
    World world;
    ParticleSystem* ps = nullptr;
    Camera* cam = nullptr;
    explicit Scene(bool additive) {
        GameObject* camGo = world.CreateObject("Camera");
        camGo->transform()->SetPosition(Vec3(0, 2, -6));
        camGo->transform()->LookAt(Vec3(0));
        cam = camGo->AddComponent<Camera>();
        GameObject* go = world.CreateObject("Fx");
        ps = go->AddComponent<ParticleSystem>();
        // The one Emit call at the end supplies the particles, so each run starts from the same
        // number.
        ps->playOnAwake = false;
        ps->simulationSpace = ParticleSystem::Space::World;
        ps->maxParticles = kLive;
        ps->spread = 60;
        ps->gravity = 3;
        ps->startSpeed = Vec2(1, 4);
        // At 1/60 a step, a lifetime of 1000 lasts 60,000 simulated frames.
        ps->startLifetime = Vec2(1000, 1000);  // the count stays at 2,000
        ps->startColor = Color(1, 0.8f, 0.4f, 1);
        ps->endColor = Color(1, 1, 1, 0);
        ps->additive = additive;
        ps->Emit(kLive);
    }
};

// Argument 1 measures additive particles, which need no depth order; argument 0 adds the cost of
// the sort.
void BM_SimulateAndBuild(benchmark::State& state) {
    Scene s(state.range(0) != 0);
    for (auto _ : state) {
        s.ps->Simulate(1.0f / 60);
        SceneDrawable::Batch b = s.ps->PrepareFor(*s.cam);
        benchmark::DoNotOptimize(b.mesh->Version());
    }
    // Read after the last frame, so a run that lost particles on the way would show it here.
    state.counters["particles"] = static_cast<double>(s.ps->ParticleCount());
    state.SetItemsProcessed(state.iterations() * kLive);
}
BENCHMARK(BM_SimulateAndBuild)->ArgName("additive")->Arg(1)->Arg(0);

void BM_BaselineMeshPerParticle(benchmark::State& state) {
    Scene s(true);
    std::vector<std::shared_ptr<Mesh>> meshes(kLive);
    // Allocated ahead of the loop, so the baseline pays for refilling its meshes, not for creating
    // them.
    for (auto& m : meshes) m = std::make_shared<Mesh>("Quad");
    const Transform* ct = s.cam->transform();
    // The camera stays still, so its axes are taken once and hold for every frame.
    Vec3 r = ct->Right(), u = ct->Up();
    for (auto _ : state) {
        s.ps->Simulate(1.0f / 60);
        const auto& ps = s.ps->Particles();
        for (size_t i = 0; i < ps.size(); ++i) {
            float h = s.ps->SizeOf(ps[i]) * 0.5f;
            Vec3 c = ps[i].position;
            Color col = s.ps->ColorOf(ps[i]);
            // With h = 0.5 and axes along x and y, the corners lie at (-0.5, -0.5), (-0.5, 0.5),
            // (0.5, 0.5) and (0.5, -0.5) from c. The UVs follow that order, and the two triangles
            // share the edge from corner 0 to corner 2.
            meshes[i]->SetVertices({c - (r + u) * h, c + (u - r) * h, c + (r + u) * h, c + (r - u) * h}, false);
            meshes[i]->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            meshes[i]->SetColors({col, col, col, col});
            meshes[i]->SetTriangles({0, 1, 2, 0, 2, 3});
        }
        benchmark::DoNotOptimize(meshes.back()->Version());
    }
    state.SetItemsProcessed(state.iterations() * kLive);
}
BENCHMARK(BM_BaselineMeshPerParticle);
}  // namespace
