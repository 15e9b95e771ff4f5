// Ray casts against a 20,000-triangle mesh: through the collider's bounding-volume
// hierarchy, against testing every triangle, in the same run.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/World.h"
#include "engine/physics/Bvh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshPrimitives.h"

using namespace engine;

namespace {

std::shared_ptr<Mesh> TwentyThousand() {
    // Built on the first call and shared afterwards, so the benchmarks all work on the same mesh
    // and none may change it.
    static auto mesh = MeshPrimitives::Torus(1.0f, 0.35f, 100, 100);  // 100 × 100 × 2 triangles
    return mesh;
}

// Rays from around the mesh towards points near it; about half hit.
std::vector<Ray> Rays() {
    // The fixed seed gives both ray benchmarks the same 1,024 rays, which makes their times and
    // hit rates comparable.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        Vec3 o(d(rng) * 4, d(rng) * 4, -4);
        Vec3 target(d(rng) * 1.4f, d(rng) * 0.5f, d(rng) * 1.4f);
        rays.emplace_back(o, target - o);
    }
    return rays;
}

void BM_RaycastBvh(benchmark::State& state) {
    World world;
    // The object keeps its default transform, so a ray in world space also fits the mesh's own
    // space, as the brute-force run needs.
    world.CreateObject("Mesh")->AddComponent<MeshCollider>()->sharedMesh = TwentyThousand();
    auto rays = Rays();
    RaycastHit hit;
    Physics::Raycast(rays[0], hit);  // builds the tree outside the timing
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The mask wraps the index: call 1,024 uses ray 0 again. It works because the ray count is
        // a power of two, so change both together.
        hits += Physics::Raycast(rays[i++ & 1023], hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["triangles"] = static_cast<double>(TwentyThousand()->TriangleCount());
    // Hits per cast: 512 hits in 1,024 casts give 0.5.
    state.counters["hitRate"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RaycastBvh);

void BM_RaycastBruteForce(benchmark::State& state) {
    auto mesh = TwentyThousand();
    auto rays = Rays();
    size_t i = 0, hits = 0;
    TriangleHit hit;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        // The limit of 1e30 lies far beyond this small mesh, so distance rules out no hit.
        hits += Bvh::IntersectBruteForce(mesh->Vertices(), mesh->Triangles(), r.origin, r.direction, 1e30f, false, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RaycastBruteForce);

void BM_BvhBuild(benchmark::State& state) {
    auto mesh = TwentyThousand();
    for (auto _ : state) {
        // A new tree each time makes every pass a full build from empty; freeing it is timed as
        // well.
        Bvh bvh;
        bvh.Build(mesh->Vertices(), mesh->Triangles());
        benchmark::DoNotOptimize(bvh);
    }
}
BENCHMARK(BM_BvhBuild)->Unit(benchmark::kMillisecond);

}  // namespace
