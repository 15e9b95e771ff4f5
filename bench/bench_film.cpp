// A film drag frame: the curl written into the film's mesh (with its normals),
// from per-vertex terms computed once, next to the formula worked out in full
// for every vertex each frame; and a frame where the finger rests, which the
// part skips.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "game/mechanics/Film.h"

namespace {

constexpr engine::Vec3 kStart{0, 0, -5}, kEnd{0, 0, 5};

// The television's film: a 10 x 10 plane cut 24 x 24.
std::shared_ptr<engine::Mesh> Film() { return engine::MeshPrimitives::Plane(engine::Vec2(10), 24); }

float ProgressAt(long frame) { return static_cast<float>(frame % 100) / 100.0f; }

void BM_FilmDragFramePrepared(benchmark::State& state) {
    auto source = Film();
    auto mesh = source->Clone();
    game::FilmBend bend;
    bend.Prepare(*source, kStart, kEnd);
    long frame = 0;
    for (auto _ : state) {
        const float p = ProgressAt(frame++);
        bend.Bend(p, 0.5f, 3.5f * p, 1.5f, mesh->MutableVertices());
        mesh->MarkVerticesChanged(true);
        benchmark::DoNotOptimize(mesh->Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(source->VertexCount());
}
BENCHMARK(BM_FilmDragFramePrepared);

void BM_FilmDragFrameDirect(benchmark::State& state) {
    auto source = Film();
    auto mesh = source->Clone();
    long frame = 0;
    for (auto _ : state) {
        const float p = ProgressAt(frame++);
        game::FilmBend::BendDirect(source->Vertices(), kStart, kEnd, p, 0.5f, 3.5f * p, 1.5f, mesh->MutableVertices());
        mesh->MarkVerticesChanged(true);
        benchmark::DoNotOptimize(mesh->Vertices().data());
    }
}
BENCHMARK(BM_FilmDragFrameDirect);

// The curl alone, without the mesh's normals and bounds.
void BM_FilmCurlOnlyPrepared(benchmark::State& state) {
    auto source = Film();
    game::FilmBend bend;
    bend.Prepare(*source, kStart, kEnd);
    std::vector<engine::Vec3> out;
    long frame = 0;
    for (auto _ : state) {
        const float p = ProgressAt(frame++);
        bend.Bend(p, 0.5f, 3.5f * p, 1.5f, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FilmCurlOnlyPrepared);

void BM_FilmCurlOnlyDirect(benchmark::State& state) {
    auto source = Film();
    std::vector<engine::Vec3> out;
    long frame = 0;
    for (auto _ : state) {
        const float p = ProgressAt(frame++);
        game::FilmBend::BendDirect(source->Vertices(), kStart, kEnd, p, 0.5f, 3.5f * p, 1.5f, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FilmCurlOnlyDirect);

}  // namespace
