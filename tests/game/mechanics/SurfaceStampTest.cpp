/*
 * Checks the stamp that rubs rust off a texture: a disc of texels is cleared and counted, and a
 * ring around it blends toward an edge colour. The first tests compare stamps with a plain
 * reference calculation and cover clipping, uploads and the running count. The later ones run the
 * rule's four- and eight-texel forms against its texel-by-texel form, first on bare arrays and
 * then through whole stamps. Random data comes from fixed seeds, so a failure repeats exactly.
 */
#include "game/mechanics/SurfaceStamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::Color32;
using engine::RectInt;
using game::RustStampRule;
using game::StampCanvas;

namespace {

// Opaque, so a texel of it counts once when cleared, and different from both the cleared colour
// and the fixture's edge colour, so a change to it can be seen.
constexpr Color32 kRustTexel{150, 80, 40, 255};

std::shared_ptr<engine::Texture> RustTexture(int w, int h) {
    auto t = std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32, false);
    std::vector<Color32> px(static_cast<size_t>(w) * h, kRustTexel);
    t->SetPixels32(px);
    // Leaves nothing pending on the new texture. The tests compare DirtyRect() with the area of
    // their own stamps, which would not match if the initial fill were still waiting.
    t->Apply(false);
    return t;
}

// Counts lattice points with the rim included: 5 for r = 1, 49 for r = 4, 113 for r = 6. A stamp's
// count equals this only when the disc lies wholly on the texture and the ring is at least 1 wide,
// because the stamp's square leaves out its far column and row.
int DiscTexels(int r) {
    int n = 0;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) ++n;
    return n;
}

struct RustStampFixture : ::testing::Test {
    std::shared_ptr<engine::Texture> tex = RustTexture(64, 48);
    // Built from tex, so tex must stay declared above it: members are initialised in order of
    // declaration.
    StampCanvas canvas{tex};
    RustStampRule rule{{40, 20, 10, 255}};
    // The rule is passed twice, once for the disc and once for the ring, since the canvas takes
    // the two separately.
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
            // The square is half-open: it includes cx - r - c but not cx + r + c. With a ring of 3
            // that cuts off only texels whose weight would be 0 anyway.
            const bool inSquare = x >= cx - r - c && x < cx + r + c && y >= cy - r - c && y < cy + r + c;
            Color32 want = kRustTexel;
            if (inSquare && d2 <= r * r) {
                want = RustStampRule::kCleared;
            } else if (inSquare && d2 <= (r + c) * (r + c)) {
                // The weight falls from 1 at the disc's rim to 0 at the outer edge. For a texel 5
                // away, with r = 4 and c = 3, it is (3 - 1) / 3, about 0.67.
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
    // A texel counts when it goes from visible to cleared, so a second pass over the same disc
    // adds nothing. Otherwise rubbing one spot would keep raising the total.
    EXPECT_EQ(again.counted, 0);
    EXPECT_GT(again.changed, 0) << "the ring moves on toward the edge colour";
    for (int i = 0; i < 200; ++i) Stamp(30, 20, 5, 4);
    // Empties the pending area left by the 200 stamps, so that the last Upload() speaks for the
    // settled stamp alone. For that stamp to report no change, disc texels that are already clear
    // must not be reported as changed either.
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

// Each case uses radius 6 and ring 3. Centred at x = 64, the disc keeps its columns 58 to 63 and
// counts 50 of its 113 texels; centred at x = -30 it reaches no further than -21 and counts none.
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
    // The texture starts fully opaque, so the transparent texels found by a recount are exactly
    // those this one stamp cleared.
    int cleared = canvas.CountWhere([](Color32 p) { return p.a == 0; });
    EXPECT_EQ(cleared, res.counted);
}

INSTANTIATE_TEST_SUITE_P(Edges, StampClipTest,
                         ::testing::Values(ClipCase{64, 24, -1}, ClipCase{20, 48, -1}, ClipCase{0, 0, -1},
                                           ClipCase{64, 48, -1}, ClipCase{-30, 10, 0}, ClipCase{200, 200, 0},
                                           ClipCase{32, 24, DiscTexels(6)}));

TEST_F(RustStampFixture, TexelOfTheFarEdgeIsOnePastTheLastTexel) {
    // The coordinate is scaled by the size and not clamped, so 1.0 gives 64 on a texture whose
    // last column is 63. Stamp() must therefore accept centres that lie off the texture.
    EXPECT_EQ(canvas.TexelOf({1.0f, 1.0f}), engine::Vec2(64, 48));
    EXPECT_EQ(canvas.TexelOf({0.5f, 0.0f}), engine::Vec2(32, 0));
}

TEST_F(RustStampFixture, StampsOfAFrameGoUpAsOneRectangle) {
    Stamp(10, 10, 3, 2);
    Stamp(40, 30, 3, 2);
    // The union of both changed areas: x from 6 to 44 and y from 6 to 34, so 39 by 29 texels,
    // including the untouched ones between the two stamps. It is copied because Upload() empties
    // the pending area.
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
        // Centres run from -8 to 71 across and -8 to 55 down on a 64 x 48 texture, so some strokes
        // hang over an edge or miss. Radii are 1 to 5 and rings 0 to 2.
        const int x = static_cast<int>((seed >> 8) % 80) - 8, y = static_cast<int>((seed >> 16) % 64) - 8;
        counted += Stamp(x, y, 1 + static_cast<int>(seed % 5), static_cast<int>((seed >> 4) % 3)).counted;
    }
    // Holds only if a texel is counted exactly when its alpha drops to 0, and if the ring's
    // blending never makes one fully transparent.
    EXPECT_EQ(counted, opaque - canvas.CountWhere([](Color32 p) { return p.a > 0; }));
}

// The rust rule's four- and eight-texel runs against its texel-by-texel form, on random texels (opaque,
// faint, transparent) and random weights including 0 and 256: every texel and every count equal.
struct RandomTexels {
    unsigned seed;
    // The comma makes this return the updated seed without its low 8 bits, which repeat after
    // short cycles in a generator of this kind. Unsigned overflow wraps, so the sequence is well
    // defined.
    unsigned Next() { return seed = seed * 1103515245u + 12345u, seed >> 8; }
    Color32 Texel() {
        const unsigned k = Next();
        // Two entries in eight are 0 and three are 255, so already cleared and opaque texels are
        // frequent, while 1 and 254 test the comparisons right beside those limits.
        const uint8_t alphas[] = {0, 0, 1, 128, 254, 255, 255, 255};
        return {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(Next()), alphas[(k >> 16) % 8]};
    }
    uint16_t Weight() {
        const unsigned k = Next();
        // A quarter of the draws are forced to an end of the range, half of them 0 and half 256;
        // the rest spread over 0 to 256. Left to chance, the two ends would seldom come up.
        return static_cast<uint16_t>(k % 4 == 0 ? (k % 8 == 0 ? 0 : 256) : (k >> 4) % 257);
    }
};

TEST(RustStampRuleTest, VectorRunsEqualTheTexelByTexelRule) {
    const RustStampRule rule{{37, 200, 3, 255}};
    // The lengths lie on and around multiples of 4 and 8, so full steps, leftover texels and runs
    // shorter than one step are covered. Length 0 must touch nothing and count 0.
    const int lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 64};
    RandomTexels rnd{11};
    for (int n : lengths)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<Color32> texels(static_cast<size_t>(n));
            std::vector<uint16_t> weights(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) texels[i] = rnd.Texel(), weights[i] = rnd.Weight();
            std::vector<Color32> wantInner = texels, wantOuter = texels;
            int counted = 0, changed = 0;
            // The single-texel rule sets the expected texels and counts. Disc and ring work on
            // separate copies, so neither sees the other's changes.
            for (int i = 0; i < n; ++i) {
                counted += rule(wantInner[i]) ? 1 : 0;
                changed += rule(wantOuter[i], weights[i]) ? 1 : 0;
            }
            struct Form {
                const char* name;
                int (*inner)(Color32*, int);
                int (*outer)(const RustStampRule&, Color32*, const uint16_t*, int);
            };
            // Lambdas without captures convert to plain function pointers, which lets the static
            // disc run and the member ring run share one table.
            std::vector<Form> forms = {{"four", [](Color32* p, int k) { return RustStampRule::InnerRun(p, k); },
                                        [](const RustStampRule& r, Color32* p, const uint16_t* w, int k) { return r.OuterRun(p, w, k); }}};
#if RB_STAMP_WIDE
            // Two conditions guard the eight-texel form: the build must contain it and the
            // processor running the test must support it.
            if (StampCanvas::WideRunsSupported())
                forms.push_back({"eight", [](Color32* p, int k) { return RustStampRule::InnerRunWide(p, k); },
                                 [](const RustStampRule& r, Color32* p, const uint16_t* w, int k) { return r.OuterRunWide(p, w, k); }});
#endif
            for (const Form& f : forms) {
                // Fresh copies for each form, because the runs change texels in place and would
                // otherwise start from the previous form's result.
                std::vector<Color32> inner = texels, outer = texels;
                EXPECT_EQ(f.inner(inner.data(), n), counted) << f.name << " n " << n;
                EXPECT_EQ(f.outer(rule, outer.data(), weights.data(), n), changed) << f.name << " n " << n;
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(inner[i], wantInner[i]) << f.name << " disc, n " << n << " texel " << i;
                    ASSERT_EQ(outer[i], wantOuter[i]) << f.name << " ring, n " << n << " texel " << i << " weight " << weights[i];
                }
            }
        }
}

// Whole stamps through the canvas: the rule with its runs (eight or four texels a step, as the processor
// allows), with its four-texel runs only, and texel by texel, on the same random texture.
TEST(RustStampRuleTest, StampsWithVectorRunsEqualTexelByTexelStamps) {
    // Wraps the rule but exposes only its four-texel runs, so the canvas has no wide ones to
    // choose.
    struct FourOnly {
        RustStampRule r;
        int InnerRun(Color32* p, int n) const { return RustStampRule::InnerRun(p, n); }
        int OuterRun(Color32* p, const uint16_t* w, int n) const { return r.OuterRun(p, w, n); }
    };
    // Offers no runs at all, only the call for one texel, with or without a weight, which makes it
    // the reference for the other two.
    struct TexelByTexel {
        RustStampRule r;
        bool operator()(Color32& p) const { return r(p); }
        bool operator()(Color32& p, int w8) const { return r(p, w8); }
    };
    struct Case {
        int cx, cy, radius, ring;
    };
    // On a 100 x 80 texture these cover overlaps, edges, the far corner, a centre left of the
    // texture, a ring of 0 and a radius of 0.
    const Case cases[] = {{50, 40, 25, 7}, {52, 44, 25, 7}, {3, 5, 9, 4}, {97, 78, 12, 12}, {50, 0, 30, 1},
                          {-5, 40, 8, 0}, {40, 40, 0, 6}, {60, 20, 2, 13}, {100, 80, 25, 7}, {33, 61, 17, 3}};
    RandomTexels rnd{5};
    std::vector<Color32> start(100 * 80);
    for (Color32& c : start) c = rnd.Texel();
    auto make = [&] {
        auto t = std::make_shared<engine::Texture>(100, 80, engine::TextureFormat::RGBA32, false);
        t->SetPixels32(start);
        return t;
    };
    // Three textures with the same starting texels. They aren't reset between cases, so later
    // stamps also meet texels that earlier ones cleared or blended, and a difference would carry
    // through to the final comparison.
    StampCanvas best(make()), four(make()), one(make());
    const RustStampRule rule{{70, 40, 25, 255}};
    FourOnly f{rule};
    TexelByTexel t{rule};
    for (const Case& k : cases) {
        const game::StampResult a = best.Stamp(k.cx, k.cy, k.radius, k.ring, rule, rule);
        const game::StampResult b = four.Stamp(k.cx, k.cy, k.radius, k.ring, f, f);
        const game::StampResult c = one.Stamp(k.cx, k.cy, k.radius, k.ring, t, t);
        for (const game::StampResult* r : {&a, &b}) {
            EXPECT_EQ(r->counted, c.counted) << k.cx << ", " << k.cy;
            EXPECT_EQ(r->changed, c.changed) << k.cx << ", " << k.cy;
            EXPECT_EQ(r->area, c.area) << k.cx << ", " << k.cy;
        }
    }
    EXPECT_TRUE(best.Texture()->Pixels32() == one.Texture()->Pixels32());
    EXPECT_TRUE(four.Texture()->Pixels32() == one.Texture()->Pixels32());
}

TEST(StampCanvasTest, WithoutATextureOrWithNegativeSizesNothingHappens) {
    StampCanvas none;
    RustStampRule rule;
    EXPECT_EQ(none.Stamp(1, 1, 3, 1, rule, rule).changed, 0);
    EXPECT_FALSE(none.Upload());
    StampCanvas c(RustTexture(8, 8));
    EXPECT_EQ(c.Stamp(4, 4, -1, 2, rule, rule).changed, 0);
    EXPECT_EQ(c.Stamp(4, 4, 0, 0, rule, rule).changed, 0) << "a square of side 0 holds no texel";
    // The square covers columns and rows 3 and 4. Of its four texels, (3, 3) has squared distance
    // 2, beyond the radius of 1, which leaves three. The two calls before must have changed
    // nothing, or fewer would be left to count.
    EXPECT_EQ(c.Stamp(4, 4, 1, 0, rule, rule).counted, 3) << "side 2: the centre, its left and lower neighbours";
}

}  // namespace
