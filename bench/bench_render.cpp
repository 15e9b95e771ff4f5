// Texture stamping with an upload of the changed rectangle against an upload of
// the whole texture, and the demo scene's frame time, off-screen on GL ES 3.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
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

// What the driver charges for a small upload, apart from the renderer: a 1024 x 1024 texture made
// with glTexImage2D (mutable, arg immutable:0) or glTexStorage2D (immutable, arg 1), four channels
// (RGBA8) or one (R8, as a coverage mask would be), sent as the 61 x 61 rectangle of a radius-30
// disc straight from the processor copy (row length set once) or whole, each waited for; the texture
// left bound (bind:0), bound again before every call (1), or bound only when a query finds another one (2).
namespace {
void RawUpload(benchmark::State& state, bool whole) {
    if (!Context()) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    World world;
    Context()->SyncScreenSize(world);
    if (!world.GetSystem<RenderSystem>().EnableGpu()) {
        state.SkipWithError("renderer did not start");
        return;
    }
    const bool immutable = state.range(0) != 0;
    const int channels = static_cast<int>(state.range(1));
    const GLenum internal = channels == 1 ? GL_R8 : GL_RGBA8, format = channels == 1 ? GL_RED : GL_RGBA;
    std::vector<uint8_t> px(static_cast<size_t>(1024) * 1024 * channels, 120);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (immutable) {
        glTexStorage2D(GL_TEXTURE_2D, 1, internal, 1024, 1024);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, format, GL_UNSIGNED_BYTE, px.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), 1024, 1024, 0, format, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, whole ? 0 : 1024);
    glFinish();
    int step = 0;
    for (auto _ : state) {
        const int x = 40 + (step * 37) % 944 - 30, y = 40 + (step * 53) % 944 - 30;
        ++step;
        if (state.range(2) == 1) glBindTexture(GL_TEXTURE_2D, id);
        if (state.range(2) == 2) {
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            if (static_cast<GLuint>(bound) != id) glBindTexture(GL_TEXTURE_2D, id);
        }
        if (whole)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, format, GL_UNSIGNED_BYTE, px.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 61, 61, format, GL_UNSIGNED_BYTE,
                            px.data() + (static_cast<size_t>(y) * 1024 + x) * channels);
        glFinish();
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDeleteTextures(1, &id);
    world.GetSystem<RenderSystem>().Gpu()->Finish();
}
void BM_RawUploadDiscRect(benchmark::State& state) { RawUpload(state, false); }
void BM_RawUploadWhole(benchmark::State& state) { RawUpload(state, true); }
BENCHMARK(BM_RawUploadDiscRect)->ArgNames({"immutable", "channels", "bind"})->ArgsProduct({{0, 1}, {4, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawUploadWhole)->ArgNames({"immutable", "channels", "bind"})->ArgsProduct({{0, 1}, {4, 1}, {0}})->Unit(benchmark::kMicrosecond);
}  // namespace

// The naive recount of a one-byte coverage mask of 1024 x 1024 (cleared texels are 0), beside the
// four-byte recount the rust layer does on its alpha: what a mask would save on the naive side.
namespace {
void BM_RawRecount(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    std::vector<uint8_t> px(static_cast<size_t>(1024) * 1024 * channels, 255);
    for (size_t i = 0; i < px.size(); i += 97) px[i] = 0;
    for (auto _ : state) {
        // Each form as the compiler vectorises it best: a plain count of the bytes, a strided count of the alphas.
        int n = 0;
        if (channels == 1) {
#if defined(__SSE2__)
            // Sixteen bytes a step: the zero bytes as ones, summed by the byte-difference sum.
            __m128i sum = _mm_setzero_si128();
            const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
            for (size_t i = 0; i < px.size(); i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px.data() + i));
                sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_and_si128(_mm_cmpeq_epi8(v, zero), one), zero));
            }
            n = _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
#else
            n = static_cast<int>(std::count(px.begin(), px.end(), uint8_t{0}));
#endif
        } else
            for (size_t i = 3; i < px.size(); i += 4) n += px[i] == 0 ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RawRecount)->ArgName("channels")->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace

// The rust layer as a one-byte mask on an R8 texture, sketched here and not in the game: a stamp of
// radius 25 with a ring of 7 (255 rust .. 0 bare; the disc clears and counts, the ring scales down),
// its count and the upload of its 64 x 64 rectangle, against the naive full recount and full upload
// of the same mask. Tells whether the mask would lift the stamp's ratio, before the layer moves to it.
namespace {
struct MaskRig {
    std::vector<uint8_t> mask = std::vector<uint8_t>(static_cast<size_t>(1024) * 1024, 255);
    GLuint id = 0;
    MaskRig() {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, 1024, 1024);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RED, GL_UNSIGNED_BYTE, mask.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFinish();
    }
    ~MaskRig() { glDeleteTextures(1, &id); }
    // Per texel of the 64 x 64 square: 256 in the disc, the ring's 8-bit weight, 0 outside.
    std::vector<uint16_t> weights = [] {
        constexpr int r = 25, ring = 7, e = r + ring;
        std::vector<uint16_t> w(static_cast<size_t>(2 * e) * 2 * e, 0);
        for (int dy = -e; dy < e; ++dy)
            for (int dx = -e; dx < e; ++dx) {
                const int d2 = dx * dx + dy * dy;
                uint16_t& o = w[static_cast<size_t>(dy + e) * 2 * e + (dx + e)];
                if (d2 <= r * r)
                    o = 256;
                else if (d2 <= e * e)
                    o = static_cast<uint16_t>((static_cast<float>(ring) - (std::sqrt(static_cast<float>(d2)) - r)) / ring * 255.0f);
            }
        return w;
    }();
    // Answers the texels the disc cleared: rust left is v (256 - w) / 256, and a disc texel counts
    // when it still had rust; no branch per texel, so the compiler vectorises the row.
    int Stamp(int cx, int cy) {
        constexpr int e = 32;
        int counted = 0;
        for (int dy = -e; dy < e; ++dy) {
            uint8_t* row = mask.data() + static_cast<size_t>(cy + dy) * 1024 + (cx - e);
            const uint16_t* w = weights.data() + static_cast<size_t>(dy + e) * 2 * e;
            for (int i = 0; i < 2 * e; ++i) {
                const int v = row[i];
                counted += (w[i] >> 8) & (v != 0 ? 1 : 0);
                row[i] = static_cast<uint8_t>((v * (256 - w[i])) >> 8);
            }
        }
        return counted;
    }
};
void BM_MaskStampCountUpload(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    World world;
    Context()->SyncScreenSize(world);
    if (!world.GetSystem<RenderSystem>().EnableGpu()) return;
    const bool naive = state.range(0) != 0;
    MaskRig rig;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, naive ? 0 : 1024);
    int step = 0;
    long long counted = 0;
    for (auto _ : state) {
        if (step % 256 == 0) {
            state.PauseTiming();
            std::fill(rig.mask.begin(), rig.mask.end(), uint8_t{255});
            state.ResumeTiming();
        }
        const int cx = 40 + (step * 37) % 944, cy = 40 + (step * 53) % 944;
        ++step;
        const int c = rig.Stamp(cx, cy);
        if (naive) {
            __m128i sum = _mm_setzero_si128();
            const __m128i one = _mm_set1_epi8(1), zero = _mm_setzero_si128();
            for (size_t i = 0; i < rig.mask.size(); i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rig.mask.data() + i));
                sum = _mm_add_epi64(sum, _mm_sad_epu8(_mm_and_si128(_mm_cmpeq_epi8(v, zero), one), zero));
            }
            counted += _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RED, GL_UNSIGNED_BYTE, rig.mask.data());
        } else {
            counted += c;
            glTexSubImage2D(GL_TEXTURE_2D, 0, cx - 32, cy - 32, 64, 64, GL_RED, GL_UNSIGNED_BYTE,
                            rig.mask.data() + static_cast<size_t>(cy - 32) * 1024 + (cx - 32));
        }
        glFinish();
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    benchmark::DoNotOptimize(counted);
}
#if defined(__SSE2__)
BENCHMARK(BM_MaskStampCountUpload)->ArgName("naive")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif
}  // namespace

// Mipmap chains of a 1024 and a 2048 square texture: made on the processor (what the renderer
// sends, level by level), alone and with the uploads, against the driver's glGenerateMipmap. The
// driver's first call in the process compiles its blit code: timed once, on its own, before its
// warm calls; run this block alone (--benchmark_filter=MipChain) so no other benchmark calls it first.
// MipChainUpdate remakes what a changed 61 x 61 rectangle reaches.
namespace {
std::vector<Color32> MipBenchImage(int side) {
    std::vector<Color32> px(static_cast<size_t>(side) * side);
    uint32_t v = 12345;
    for (size_t i = 0; i < px.size(); ++i) {
        v = v * 1664525u + 1013904223u;
        px[i] = {uint8_t(i), uint8_t(i / side), uint8_t(v >> 24), uint8_t((v >> 16) | 0x80)};
    }
    return px;
}

GLuint MipBenchTexture(int side, const std::vector<Color32>& px) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexStorage2D(GL_TEXTURE_2D, MipChain::LevelCount(side, side), GL_RGBA8, side, side);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glFinish();
    return t;
}

void BM_MipChainProcessor(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const bool upload = state.range(1) != 0;
    if (upload && !Context()) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    const std::vector<Color32> px = MipBenchImage(side);
    GLuint tex = upload ? MipBenchTexture(side, px) : 0;
    MipChain chain;
    for (auto _ : state) {
        chain.Build(px.data(), side, side);
        if (upload) {
            for (size_t i = 0; i < chain.Levels().size(); ++i) {
                const MipChain::Level& l = chain.Levels()[i];
                glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), 0, 0, l.width, l.height, GL_RGBA,
                                GL_UNSIGNED_BYTE, l.texels.data());
            }
            glFinish();
        }
        benchmark::DoNotOptimize(chain.Levels().back().texels.data());
    }
    if (tex) glDeleteTextures(1, &tex);
}

void MipChainDriver(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no off-screen GL ES 3 context");
        return;
    }
    const int side = static_cast<int>(state.range(0));
    GLuint tex = MipBenchTexture(side, MipBenchImage(side));
    for (auto _ : state) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glFinish();
    }
    glDeleteTextures(1, &tex);
}
void BM_MipChainDriverFirstCall(benchmark::State& state) { MipChainDriver(state); }
void BM_MipChainDriverWarm(benchmark::State& state) { MipChainDriver(state); }

void BM_MipChainUpdate(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<Color32> px = MipBenchImage(side);
    MipChain chain;
    chain.Build(px.data(), side, side);
    std::vector<RectInt> changed;
    const RectInt disc{side / 2 - 30, side / 2 - 30, 61, 61};
    for (auto _ : state) {
        px[static_cast<size_t>(side / 2) * side + side / 2].r ^= 1;
        chain.Update(px.data(), side, side, disc, changed);
        benchmark::DoNotOptimize(changed.data());
    }
}
}  // namespace
BENCHMARK(BM_MipChainDriverFirstCall)->Arg(1024)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChainDriverWarm)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChainProcessor)->ArgNames({"side", "upload"})->ArgsProduct({{1024, 2048}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChainUpdate)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
