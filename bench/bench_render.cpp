// Texture stamping with an upload of the changed rectangle against an upload of
// the whole texture, and the demo scene's frame time, off-screen on GL ES 3.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// One off-screen context for the whole program.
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

struct StampRig {
    World world;
    std::shared_ptr<Texture> tex = std::make_shared<Texture>(1024, 1024, TextureFormat::RGBA32, false);
    bool ok = false;
    StampRig() {
        if (!Context()) return;
        Context()->SyncScreenSize(world);
        if (!world.GetSystem<RenderSystem>().EnableGpu()) return;
        tex->Fill(Color(0.4f, 0.3f, 0.2f));
        auto m = std::make_shared<Material>("Unlit");
        m->SetMainTexture(tex);
        GameObject* go = world.CreateObject("Canvas");
        go->AddComponent<MeshFilter>(MeshPrimitives::Quad());
        go->AddComponent<MeshRenderer>(m);
        world.GetSystem<RenderSystem>().Gpu()->EnsureTexture(*tex);  // first, full upload
        ok = true;
    }
    // False, with the benchmark skipped, when there is no GL ES 3 context to run on.
    bool Ready(benchmark::State& state) const {
        if (!ok) state.SkipWithError("no off-screen GL ES 3 context");
        return ok;
    }
    // The next disc's centre, on a walk over the texture that keeps a radius-30 disc inside it.
    void NextCentre(int& cx, int& cy) {
        cx = 40 + (steps * 37) % 944, cy = 40 + (steps * 53) % 944;
        ++steps;
    }
    int steps = 0;  // centres handed out so far
};

// A filled disc, as surface repairs stamp it; marks the touched rectangle.
void DrawDisc(Texture& t, int cx, int cy, int radius, Color32 colour) {
    RectInt area = RectInt{cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1}.Intersect({0, 0, t.Width(), t.Height()});
    Color32* px = t.MutablePixels();
    for (int y = area.y; y < area.YMax(); ++y)
        for (int x = area.x; x < area.XMax(); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) px[static_cast<size_t>(y) * t.Width() + x] = colour;
    t.MarkDirty(area);
}

void Stamp(benchmark::State& state, bool wholeTexture) {
    StampRig rig;
    if (!rig.Ready(state)) return;
    long long before = rig.tex->UploadedTexels();
    GlRenderer* gpu = rig.world.GetSystem<RenderSystem>().Gpu();
    for (auto _ : state) {
        int cx, cy;
        rig.NextCentre(cx, cy);
        Color32 c{static_cast<uint8_t>(rig.steps), 200, 90, 255};
        DrawDisc(*rig.tex, cx, cy, 30, c);
        if (wholeTexture) rig.tex->MarkDirty({0, 0, 1024, 1024});
        rig.tex->Apply(false);
        gpu->Finish();
    }
    state.counters["texelsPerStamp"] =
        static_cast<double>(rig.tex->UploadedTexels() - before) / static_cast<double>(state.iterations());
}

void BM_StampDiscUploadDirtyRect(benchmark::State& state) { Stamp(state, false); }
void BM_StampDiscUploadWholeTexture(benchmark::State& state) { Stamp(state, true); }
BENCHMARK(BM_StampDiscUploadDirtyRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampDiscUploadWholeTexture)->Unit(benchmark::kMicrosecond);

// The upload alone: the rectangle around a radius-30 disc (61 x 61 texels) against the
// whole 1024 x 1024 texture, the texels unchanged (an upload costs the same whatever they
// hold), each waited for. Arg 1 draws the texture every frame too, as the game does, so
// the upload meets a texture the GPU still reads.
void Upload(benchmark::State& state, bool wholeTexture) {
    StampRig rig;
    if (!rig.Ready(state)) return;
    const bool draw = state.range(0) != 0;
    auto& rs = rig.world.GetSystem<RenderSystem>();
    GameObject* camObject = rig.world.CreateObject("Camera");
    camObject->transform()->SetPosition({0, 0, -2});
    camObject->AddComponent<Camera>();
    GlRenderer* gpu = rs.Gpu();
    const long long before = rig.tex->UploadedTexels();
    for (auto _ : state) {
        int cx, cy;
        rig.NextCentre(cx, cy);
        rig.tex->MarkDirty(wholeTexture ? RectInt{0, 0, 1024, 1024} : RectInt{cx - 30, cy - 30, 61, 61});
        rig.tex->Apply(false);
        if (draw) rs.RenderFrame();
        gpu->Finish();
    }
    state.counters["texelsPerUpload"] =
        static_cast<double>(rig.tex->UploadedTexels() - before) / static_cast<double>(state.iterations());
}
void BM_UploadDiscRect(benchmark::State& state) { Upload(state, false); }
void BM_UploadWholeTexture(benchmark::State& state) { Upload(state, true); }
// The same rectangle the way the renderer used to send it: straight from the processor
// copy, with the row length and skips set around the call and reset after it.
void BM_UploadDiscRectRowLengthAndSkips(benchmark::State& state) {
    StampRig rig;
    if (!rig.Ready(state)) return;
    GlRenderer* gpu = rig.world.GetSystem<RenderSystem>().Gpu();
    const std::vector<Color32>& px = rig.tex->Pixels32();
    for (auto _ : state) {
        int x, y;
        rig.NextCentre(x, y);
        x -= 30;  // the disc's rectangle
        y -= 30;
        glBindTexture(GL_TEXTURE_2D, rig.tex->Gpu().id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 1024);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 61, 61, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        gpu->Finish();
    }
    // The renderer keeps its own note of the row length: leave it as found.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
// Packed into a small block first, then sent with tight rows.
void BM_UploadDiscRectPacked(benchmark::State& state) {
    StampRig rig;
    if (!rig.Ready(state)) return;
    GlRenderer* gpu = rig.world.GetSystem<RenderSystem>().Gpu();
    const std::vector<Color32>& px = rig.tex->Pixels32();
    std::vector<Color32> block(61 * 61);
    for (auto _ : state) {
        int x, y;
        rig.NextCentre(x, y);
        x -= 30;  // the disc's rectangle
        y -= 30;
        for (int r = 0; r < 61; ++r) std::memcpy(&block[r * 61], &px[(y + r) * 1024 + x], 61 * 4);
        glBindTexture(GL_TEXTURE_2D, rig.tex->Gpu().id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 61, 61, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
        gpu->Finish();
    }
}
BENCHMARK(BM_UploadDiscRectPacked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadDiscRect)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadDiscRectRowLengthAndSkips)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadWholeTexture)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DemoSceneFrame(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    World world;
    Context()->SyncScreenSize(world);
    auto& rs = world.GetSystem<RenderSystem>();
    if (!rs.EnableGpu()) {
        state.SkipWithError("renderer did not start");
        return;
    }
    DemoScene::Build(world);
    world.Step(1.0f / 60);
    GlRenderer* gpu = rs.Gpu();
    for (auto _ : state) {
        world.Step(1.0f / 60);
        gpu->Finish();  // count the GPU's work, not just the submission
    }
    state.counters["drawCalls"] = rs.DrawCallsLastFrame();
    state.counters["pixels"] = world.screenWidth * world.screenHeight;
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
