// A painting drag frame, off-screen on GL ES 3: the spray gun's ray cast onto
// the piece, one paint stamp with its running count of distinct texels, and
// the upload of the changed rectangle, beside the 16.7 ms of a frame at 60 Hz;
// against the naive frame that recounts the whole canvas and uploads all of
// it. Canvases of the game's polish texture (128) and of the developer's
// special white canvas (1024); a polishing frame writes the metallic copy too.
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
#include "game/mechanics/PolishingPaint.h"
#include "game/mechanics/SurfaceStamp.h"

using namespace engine;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr Color32 kPolish{238, 240, 247, 255};
constexpr Color32 kPaint{217, 31, 26, 255};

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

struct PaintRig {
    World world;
    int size;
    std::shared_ptr<Texture> tex;
    game::StampCanvas canvas;
    GlRenderer* gpu = nullptr;
    MeshCollider* collider = nullptr;
    Camera* cam = nullptr;
    bool ok = false;
    explicit PaintRig(int s) : size(s), tex(std::make_shared<Texture>(s, s, TextureFormat::RGBA32, false)), canvas(tex) {
        if (!Context()) return;
        Context()->SyncScreenSize(world);
        if (!world.GetSystem<RenderSystem>().EnableGpu()) return;
        gpu = world.GetSystem<RenderSystem>().Gpu();
        Reset();
        auto m = std::make_shared<Material>("Standard");
        m->SetMainTexture(tex);
        GameObject* go = world.CreateObject("Door");
        auto quad = MeshPrimitives::Quad({0.67f, 1.05f});
        go->AddComponent<MeshFilter>(quad);
        go->AddComponent<MeshRenderer>(m);
        collider = go->AddComponent<MeshCollider>();
        collider->sharedMesh = quad;
        GameObject* camObject = world.CreateObject("Camera");
        camObject->transform()->SetPosition({0, 0, -1.8f});
        cam = camObject->AddComponent<Camera>();
        ok = true;
    }
    void Reset() {
        tex->SetPixels32(std::vector<Color32>(static_cast<size_t>(size) * size, kPolish));
        gpu->EnsureTexture(*tex);
        tex->Apply(false);
        gpu->Finish();
    }
    // The radii scale with the canvas, as the door's radius ratio would.
    int Radius() const { return 20 * size / 128; }
    int Ring() const { return 5 * size / 128; }
};

// The gun sweeps the door in a figure of eight, one stamp a frame.
Vec3 FingerAt(const World& w, int step) {
    const float a = static_cast<float>(step) * 0.07f;
    return {static_cast<float>(w.screenWidth) * (0.5f + 0.28f * std::sin(a)),
            static_cast<float>(w.screenHeight) * (0.5f + 0.22f * std::sin(2 * a)), 0};
}

void BM_PaintDragFrame(benchmark::State& state) {
    PaintRig rig(static_cast<int>(state.range(0)));
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    const game::PaintStampRule rule{kPaint};
    int step = 0;
    long long counted = 0;
    double worst = 0;
    const long long before = rig.tex->UploadedTexels();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RaycastHit hit;
        if (rig.collider->Raycast(rig.cam->ScreenPointToRay(FingerAt(rig.world, step++)), 30.0f, hit)) {
            const Vec2 c = rig.canvas.TexelOf(hit.textureCoord);
            const game::StampResult r =
                rig.canvas.Stamp(static_cast<int>(c.x), static_cast<int>(c.y), rig.Radius(), rig.Ring(), rule, rule);
            counted += r.counted;
            if (r.counted > 0) rig.canvas.Upload();
        }
        rig.gpu->Finish();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (step % 600 == 0) {
            state.PauseTiming();
            rig.Reset();  // a fresh canvas, so the spray keeps covering
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(counted);
    state.counters["worstFrameShare"] = worst / kFrameMs;
    state.counters["texelsUploaded"] =
        static_cast<double>(rig.tex->UploadedTexels() - before) / static_cast<double>(state.iterations());
}

void BM_PaintDragFrameNaive(benchmark::State& state) {
    PaintRig rig(static_cast<int>(state.range(0)));
    if (!rig.ok) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    const game::PaintStampRule rule{kPaint};
    int step = 0, covered = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RaycastHit hit;
        if (rig.collider->Raycast(rig.cam->ScreenPointToRay(FingerAt(rig.world, step++)), 30.0f, hit)) {
            const Vec2 c = rig.canvas.TexelOf(hit.textureCoord);
            rig.canvas.Stamp(static_cast<int>(c.x), static_cast<int>(c.y), rig.Radius(), rig.Ring(), rule, rule);
            covered = rig.canvas.CountWhere([](Color32 p) { return p == kPaint; });
            rig.tex->MarkDirty({0, 0, rig.size, rig.size});
            rig.tex->Apply(false);
        }
        rig.gpu->Finish();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (step % 600 == 0) {
            state.PauseTiming();
            rig.Reset();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(covered);
    state.counters["worstFrameShare"] = worst / kFrameMs;
}

BENCHMARK(BM_PaintDragFrame)->Arg(128)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintDragFrameNaive)->Arg(128)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
