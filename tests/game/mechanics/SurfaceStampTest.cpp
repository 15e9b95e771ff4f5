#include "game/mechanics/SurfaceStamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::Color32;
using engine::RectInt;
using game::RustStampRule;
using game::StampCanvas;

namespace {

constexpr Color32 kRustTexel{150, 80, 40, 255};

std::shared_ptr<engine::Texture> RustTexture(int w, int h) {
    auto t = std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32, false);
    std::vector<Color32> px(static_cast<size_t>(w) * h, kRustTexel);
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}

int DiscTexels(int r) {
    int n = 0;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) ++n;
    return n;
}

struct RustStampFixture : ::testing::Test {
    std::shared_ptr<engine::Texture> tex = RustTexture(64, 48);
    StampCanvas canvas{tex};
    RustStampRule rule{{40, 20, 10, 255}};
    game::StampResult Stamp(int cx, int cy, int r, int c) { return canvas.Stamp(cx, cy, r, c, rule, rule); }
    Color32 At(int x, int y) const { return tex->GetPixel32(x, y); }
};

TEST_F(RustStampFixture, TheDiscClearsAndCountsEveryTexelWithinTheRadiusAndTheRingBlendsByItsWeight) {
    const int cx = 20, cy = 24, r = 4, c = 3;
    const game::StampResult res = Stamp(cx, cy, r, c);
    EXPECT_EQ(res.counted, DiscTexels(r));
    for (int y = 0; y < tex->Height(); ++y)
        for (int x = 0; x < tex->Width(); ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const bool inSquare = x >= cx - r - c && x < cx + r + c && y >= cy - r - c && y < cy + r + c;
            Color32 want = kRustTexel;
            if (inSquare && d2 <= r * r) {
                want = RustStampRule::kCleared;
            } else if (inSquare && d2 <= (r + c) * (r + c)) {
                const float w = (c - (std::sqrt(static_cast<float>(d2)) - r)) / c;
                want = game::Blend32(kRustTexel, rule.edge, w);
            }
            ASSERT_EQ(At(x, y), want) << "texel " << x << ", " << y;
        }
    // The ring's outer edge has weight 0, so only texels strictly inside it change.
    EXPECT_EQ(res.area, (RectInt{cx - r - c + 1, cy - r - c + 1, 2 * (r + c) - 1, 2 * (r + c) - 1}));
    EXPECT_EQ(tex->DirtyRect(), res.area);
}

TEST_F(RustStampFixture, ClearedTexelsNeverCountAgainAndARingSettlesOnTheEdgeColour) {
    ASSERT_EQ(Stamp(30, 20, 5, 4).counted, DiscTexels(5));
    canvas.Upload();
    const game::StampResult again = Stamp(30, 20, 5, 4);
    EXPECT_EQ(again.counted, 0);
    EXPECT_GT(again.changed, 0) << "the ring moves on toward the edge colour";
    for (int i = 0; i < 200; ++i) Stamp(30, 20, 5, 4);
    canvas.Upload();
    const game::StampResult settled = Stamp(30, 20, 5, 4);
    EXPECT_EQ(settled.counted, 0);
    EXPECT_EQ(settled.changed, 0);
    EXPECT_FALSE(canvas.Upload()) << "nothing changed, nothing is sent";
}

// A hit at u = 1 or v = 1 lands one past the last texel; a stamp there or beyond touches only real texels.
struct ClipCase {
    int cx, cy;
    int expectCounted;  // -1: some, but fewer than the whole disc
};
class StampClipTest : public RustStampFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(StampClipTest, StampsAreClippedToTheTexture) {
    const ClipCase& k = GetParam();
    const game::StampResult res = Stamp(k.cx, k.cy, 6, 3);
    if (k.expectCounted >= 0) {
        EXPECT_EQ(res.counted, k.expectCounted);
    } else {
        EXPECT_GT(res.counted, 0);
        EXPECT_LT(res.counted, DiscTexels(6));
    }
    const RectInt whole{0, 0, tex->Width(), tex->Height()};
    EXPECT_EQ(res.area.Intersect(whole), res.area);
    int cleared = canvas.CountWhere([](Color32 p) { return p.a == 0; });
    EXPECT_EQ(cleared, res.counted);
}

INSTANTIATE_TEST_SUITE_P(Edges, StampClipTest,
                         ::testing::Values(ClipCase{64, 24, -1}, ClipCase{20, 48, -1}, ClipCase{0, 0, -1},
                                           ClipCase{64, 48, -1}, ClipCase{-30, 10, 0}, ClipCase{200, 200, 0},
                                           ClipCase{32, 24, DiscTexels(6)}));

TEST_F(RustStampFixture, TexelOfTheFarEdgeIsOnePastTheLastTexel) {
    EXPECT_EQ(canvas.TexelOf({1.0f, 1.0f}), engine::Vec2(64, 48));
    EXPECT_EQ(canvas.TexelOf({0.5f, 0.0f}), engine::Vec2(32, 0));
}

TEST_F(RustStampFixture, StampsOfAFrameGoUpAsOneRectangle) {
    Stamp(10, 10, 3, 2);
    Stamp(40, 30, 3, 2);
    const RectInt both = canvas.Pending();
    EXPECT_EQ(both, tex->DirtyRect());
    EXPECT_TRUE(canvas.Upload());
    EXPECT_EQ(canvas.Uploads(), 1);
    EXPECT_EQ(tex->LastAppliedRect(), both);
    EXPECT_TRUE(canvas.Pending().Empty());
    EXPECT_FALSE(canvas.Upload());
    EXPECT_EQ(canvas.Uploads(), 1);
}

// The running count matches a full recount after any strokes, overlapping and at the edges.
TEST_F(RustStampFixture, TheRunningCountMatchesAFullRecount) {
    const int opaque = canvas.CountWhere([](Color32 p) { return p.a > 0; });
    long long counted = 0;
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % 80) - 8, y = static_cast<int>((seed >> 16) % 64) - 8;
        counted += Stamp(x, y, 1 + static_cast<int>(seed % 5), static_cast<int>((seed >> 4) % 3)).counted;
    }
    EXPECT_EQ(counted, opaque - canvas.CountWhere([](Color32 p) { return p.a > 0; }));
}

TEST(StampCanvasTest, WithoutATextureOrWithNegativeSizesNothingHappens) {
    StampCanvas none;
    RustStampRule rule;
    EXPECT_EQ(none.Stamp(1, 1, 3, 1, rule, rule).changed, 0);
    EXPECT_FALSE(none.Upload());
    StampCanvas c(RustTexture(8, 8));
    EXPECT_EQ(c.Stamp(4, 4, -1, 2, rule, rule).changed, 0);
    EXPECT_EQ(c.Stamp(4, 4, 0, 0, rule, rule).changed, 0) << "a square of side 0 holds no texel";
    EXPECT_EQ(c.Stamp(4, 4, 1, 0, rule, rule).counted, 3) << "side 2: the centre, its left and lower neighbours";
}

}  // namespace
