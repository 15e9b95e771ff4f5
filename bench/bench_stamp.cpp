// Surface stamping on a 1024 x 1024 rust texture, off-screen on GL ES 3: one
// stamp with its running count and the upload of the changed rectangle,
// against the naive way of recounting every texel and uploading the whole
// texture after each stamp; and a whole frame of a fast finger stroke over
// rust (ray casts, up to a dozen stamps along the curve, one upload) beside
// the 16.7 ms of a frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/mechanics/Rust.h"
#include "game/mechanics/SurfaceStamp.h"

using namespace engine;

namespace {

constexpr int kSize = 1024;
constexpr int kRadius = 25, kRing = 7;  // the washing machine's rust
constexpr double kFrameMs = 1000.0 / 60.0;

SdlApp* Context() {
    static SdlApp* app = [] {
        auto* a = new SdlApp;
        SdlAppOptions o;
        o.offscreen = true;
        o.width = 405;
        o.height = 720;
        if (!a->Open(o)) {
            delete a;
            return static_cast<SdlApp*>(nullptr);
        }
        return a;
    }();
    return app;
}

struct RustRig {
    World world;
    std::shared_ptr<Texture> tex = std::make_shared<Texture>(kSize, kSize, TextureFormat::RGBA32, false);
    game::StampCanvas canvas{tex};
    game::RustStampRule rule{{70, 40, 25, 255}};
    GlRenderer* gpu = nullptr;
    MeshCollider* collider = nullptr;
    bool ok = false;
    RustRig() {
        if (!Context()) return;
        Context()->SyncScreenSize(world);
        if (!world.GetSystem<RenderSystem>().EnableGpu()) return;
        gpu = world.GetSystem<RenderSystem>().Gpu();
        Reset();
        auto m = std::make_shared<Material>("Transparent");
        m->SetMainTexture(tex);
        GameObject* go = world.CreateObject("RustLayer");
        auto quad = MeshPrimitives::Quad({2, 2});
        go->AddComponent<MeshFilter>(quad);
        go->AddComponent<MeshRenderer>(m);
        collider = go->AddComponent<MeshCollider>();
        collider->sharedMesh = quad;
        ok = true;
    }
    // Opaque rust everywhere, on the GPU.
    long long resetTexels = 0;  // uploaded by Reset, not by the way measured
    long long MeasuredUploads() const { return tex->UploadedTexels() - resetTexels; }
    void Reset() {
        resetTexels += static_cast<long long>(kSize) * kSize;
        tex->SetPixels32(std::vector<Color32>(static_cast<size_t>(kSize) * kSize, Color32{150, 78, 36, 255}));
        gpu->EnsureTexture(*tex);
        tex->Apply(false);
        gpu->Finish();
    }
    // Stamp centres. Along a stroke (path 0) they follow a finger grinding row after row, one
    // radius apart as the game spaces them along its curve, so each stamp overlaps the last; scattered
    // (path 1) they jump across the texture, every stamp landing on texels no cache holds. Every
    // kFreshEvery stamps the rust is laid again (off the clock), so stamps keep clearing rust.
    static constexpr int kFreshEvery = 256;
    static void Centre(int step, int& cx, int& cy, int path = 0) {
        if (path == 1) {
            cx = 40 + (step * 37) % (kSize - 80);
            cy = 40 + (step * 53) % (kSize - 80);
            return;
        }
        constexpr int perRow = (kSize - 80) / kRadius, rows = (kSize - 80) / (2 * kRadius);
        const int row = (step / perRow) % rows, along = step % perRow;
        cx = 40 + (row % 2 == 0 ? along : perRow - 1 - along) * kRadius;
        cy = 40 + row * 2 * kRadius;
    }
    void FreshRustNowAndThen(benchmark::State& state, int step) {
        if (step % kFreshEvery != 0) return;
        state.PauseTiming();
        Reset();
        state.ResumeTiming();
    }
};

void BM_StampCountUploadDirtyRect(benchmark::State& state) {
    RustRig rig;
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    long long counted = 0;
    const long long before = rig.MeasuredUploads();
    int step = 0;
    for (auto _ : state) {
        rig.FreshRustNowAndThen(state, step);
        int cx, cy;
        RustRig::Centre(step++, cx, cy, static_cast<int>(state.range(0)));
        counted += rig.canvas.Stamp(cx, cy, kRadius, kRing, rig.rule, rig.rule).counted;
        rig.canvas.Upload();
        rig.gpu->Finish();
    }
    benchmark::DoNotOptimize(counted);
    state.counters["clearedPerStamp"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    state.counters["texelsUploaded"] =
        static_cast<double>(rig.MeasuredUploads() - before) / static_cast<double>(state.iterations());
}

void BM_StampNaiveRecountFullUpload(benchmark::State& state) {
    RustRig rig;
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    long long cleared = 0;
    const long long before = rig.MeasuredUploads();
    int step = 0;
    for (auto _ : state) {
        rig.FreshRustNowAndThen(state, step);
        int cx, cy;
        RustRig::Centre(step++, cx, cy, static_cast<int>(state.range(0)));
        rig.canvas.Stamp(cx, cy, kRadius, kRing, rig.rule, rig.rule);
        cleared = rig.canvas.CountWhere([](Color32 p) { return p.a == 0; });
        rig.tex->MarkDirty({0, 0, kSize, kSize});
        rig.tex->Apply(false);
        rig.gpu->Finish();
    }
    benchmark::DoNotOptimize(cleared);
    state.counters["texelsUploaded"] =
        static_cast<double>(rig.MeasuredUploads() - before) / static_cast<double>(state.iterations());
}

// A fast stroke: every frame the finger moves 260 pixels, so the curve takes the most stamps (11) plus the
// one at the touch, each found by a ray cast onto the layer; then one upload.
void BM_RustDragFrame(benchmark::State& state) {
    RustRig rig;
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    GameObject* camObject = rig.world.CreateObject("Camera");
    camObject->transform()->SetPosition({0, 0, -2.2f});
    Camera* cam = camObject->AddComponent<Camera>();
    const float w = static_cast<float>(rig.world.screenWidth), h = static_cast<float>(rig.world.screenHeight);
    Vec3 last(w * 0.2f, h * 0.3f, 0), penult(w * 0.15f, h * 0.28f, 0);
    int step = 0, stamps = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const float a = static_cast<float>(step++) * 0.9f;
        const Vec3 touch(w * (0.5f + 0.32f * std::cos(a)), h * (0.5f + 0.2f * std::sin(a)), 0);
        auto stampAt = [&](const Vec3& screen) {
            RaycastHit hit;
            if (!rig.collider->Raycast(cam->ScreenPointToRay(screen), 100.0f, hit)) return;
            const Vec2 texel = rig.canvas.TexelOf(hit.textureCoord);
            rig.canvas.Stamp(static_cast<int>(texel.x), static_cast<int>(texel.y), kRadius, kRing, rig.rule, rig.rule);
            ++stamps;
        };
        stampAt(touch);
        const auto curve = game::Rust::CurvePoints(last, penult, touch, kRadius);
        for (const Vec3& p : curve) stampAt(p);
        if (curve.size() >= 3) penult = curve[curve.size() - 2];
        last = touch;
        rig.canvas.Upload();
        rig.gpu->Finish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        if (step % 400 == 0) {
            state.PauseTiming();
            rig.Reset();  // fresh rust, so the stamps keep clearing
            state.ResumeTiming();
        }
    }
    state.counters["stampsPerFrame"] = static_cast<double>(stamps) / static_cast<double>(state.iterations());
    state.counters["worstFrameShare"] = worst / kFrameMs;
}

BENCHMARK(BM_StampCountUploadDirtyRect)->ArgName("scattered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampNaiveRecountFullUpload)->ArgName("scattered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RustDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
// The two halves of the incremental way, apart: the stamp with its count, and the upload of a
// 64 x 64 rectangle with (1) and without (0) waiting for the GPU.
namespace {
void BM_StampOnly(benchmark::State& state) {
    RustRig rig;
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    int step = 0;
    long long c = 0;
    for (auto _ : state) {
        rig.FreshRustNowAndThen(state, step);
        int cx, cy;
        RustRig::Centre(step++, cx, cy, static_cast<int>(state.range(0)));
        c += rig.canvas.Stamp(cx, cy, kRadius, kRing, rig.rule, rig.rule).counted;
    }
    benchmark::DoNotOptimize(c);
}
void BM_DirtyRectUploadOnly(benchmark::State& state) {
    RustRig rig;
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        int cx, cy;
        RustRig::Centre(step++, cx, cy, 1);
        rig.tex->MarkDirty({cx - 32, cy - 32, 64, 64});
        rig.tex->Apply(false);
        if (state.range(0)) rig.gpu->Finish();
    }
}
BENCHMARK(BM_StampOnly)->ArgName("scattered")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirtyRectUploadOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
