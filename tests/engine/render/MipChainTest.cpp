/*
 * Checks how a chain of smaller texture levels is built from a base image and kept up to date.
 * Build makes the whole chain, while Update remakes the part below a changed rectangle and reports
 * one rectangle per level. The base image is not part of Levels(), so index 0 there is the first
 * reduced level. Exact texel values are worked out by hand for small images, and larger ones
 * compare an update with a fresh build.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {
// The fixed seed makes the same texels on each run, so a failure can be repeated.
std::vector<Color32> Noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (auto& p : px) {
        // One 32-bit draw fills the four channels. A top byte of 132 divides by 4 and becomes
        // alpha 0, while 133 is kept.
        uint32_t v = rng();
        // Every fourth texel fully transparent, like the empty parts of an atlas.
        p = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), (v >> 24) % 4 == 0 ? uint8_t(0) : uint8_t(v >> 24)};
    }
    return px;
}
}  // namespace

TEST(MipChain, LevelsHalveDownToOneTexelAndKeepAFlatColour) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;  // of levels 1..
    };
    // Each side is halved and rounded down but not below 1, until both are 1. So 5 by 3 goes to 2
    // by 1, then 1 by 1.
    const Case cases[] = {
        {4, 4, {{2, 2}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 7, {{1, 3}, {1, 1}}},
        {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
        {1, 1, {}},
    };
    const Color32 flat{200, 120, 40, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::vector<Color32> base(static_cast<size_t>(c.w) * c.h, flat);
        MipChain chain;
        chain.Build(base.data(), c.w, c.h);
        // LevelCount includes the base, hence the extra one. A single texel counts as 1 level and
        // leaves Levels() empty.
        EXPECT_EQ(MipChain::LevelCount(c.w, c.h), static_cast<int>(c.sizes.size()) + 1);
        ASSERT_EQ(chain.Levels().size(), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const MipChain::Level& l = chain.Levels()[i];
            EXPECT_EQ(std::make_pair(l.width, l.height), c.sizes[i]) << "level " << i + 1;
            for (const Color32& t : l.texels) EXPECT_EQ(t, flat) << "level " << i + 1;
        }
    }
}

TEST(MipChain, AveragesByCoverageWithoutDarkeningTransparentEdges) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<Color32> base;
        std::vector<Color32> level1;
    };
    const Color32 white{255, 255, 255, 255}, clear{0, 0, 0, 0}, black{0, 0, 0, 255};
    // Colours are weighted by alpha, while alpha is averaged plainly. In the first row 255 / 4
    // rounds to 64 and the clear texels do not pull white down. With no alpha at all the weights
    // would sum to zero, so the plain average 150 is used. In the odd row, (2 * 250 + 2 * 250 + 0)
    // / 5 is 200.
    const Case cases[] = {
        {"one opaque texel among clear black ones keeps its colour", 2, 2, {white, clear, clear, clear},
         {{255, 255, 255, 64}}},
        {"opaque texels average plainly", 2, 2, {white, black, black, white}, {{128, 128, 128, 255}}},
        {"all clear averages the colours", 2, 1, {{100, 0, 0, 0}, {200, 0, 0, 0}}, {{150, 0, 0, 0}}},
        // An odd side: each texel of 5 -> 2 covers two and a half, weights 2 2 1 and 1 2 2.
        {"odd side weighs the shared texel by half", 5, 1,
         {{250, 0, 0, 255}, {250, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 250, 255}, {0, 0, 250, 255}},
         {{200, 0, 0, 255}, {0, 0, 200, 255}}},
        {"three across make one", 3, 1, {{90, 0, 0, 255}, {0, 90, 0, 255}, {0, 0, 90, 255}}, {{30, 30, 30, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MipChain chain;
        chain.Build(c.base.data(), c.w, c.h);
        ASSERT_FALSE(chain.Empty());
        EXPECT_EQ(chain.Levels()[0].texels, c.level1);
    }
}

TEST(MipChain, AnUpdateAfterAChangeMatchesAFreshBuild) {
    struct Case {
        int w, h;
        RectInt change;
    };
    // The changes sit inside, in corners and along the last column or row. Odd sizes matter
    // because one texel can feed two texels of the next level, so the remade area must reach
    // further.
    const Case cases[] = {
        {64, 64, {10, 20, 7, 3}}, {64, 64, {0, 0, 1, 1}},   {64, 64, {63, 63, 1, 1}},
        {37, 23, {5, 4, 9, 11}},  {37, 23, {36, 0, 1, 23}}, {1, 9, {0, 8, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " change at " << c.change.x << "," << c.change.y);
        std::vector<Color32> base = Noise(c.w, c.h, 7);
        MipChain held;
        held.Build(base.data(), c.w, c.h);
        // A different seed, so the patch differs from what it overwrites.
        const std::vector<Color32> patch = Noise(c.change.width, c.change.height, 11);
        for (int y = 0; y < c.change.height; ++y)
            for (int x = 0; x < c.change.width; ++x)
                base[static_cast<size_t>(c.change.y + y) * c.w + c.change.x + x] = patch[static_cast<size_t>(y) * c.change.width + x];
        std::vector<RectInt> changedAt;
        // Update is given the whole new base plus the rectangle that changed, so the base must be
        // edited first.
        held.Update(base.data(), c.w, c.h, c.change, changedAt);
        MipChain fresh;
        fresh.Build(base.data(), c.w, c.h);
        ASSERT_EQ(held.Levels().size(), fresh.Levels().size());
        ASSERT_EQ(changedAt.size(), fresh.Levels().size());
        for (size_t i = 0; i < fresh.Levels().size(); ++i) {
            EXPECT_EQ(held.Levels()[i].texels, fresh.Levels()[i].texels) << "level " << i + 1;
            const MipChain::Level& l = fresh.Levels()[i];
            EXPECT_LT(changedAt[i].Area(), static_cast<long long>(l.width) * l.height + 1);
        }
        // The remade part stays near the change: not the whole of a large level.
        if (c.w == 64 && c.change.width < 8) {
            // The first change covers x 10 to 16 and y 20 to 22, which is 4 by 2 texels at half
            // size. The limit of 24 leaves room for a small margin.
            EXPECT_LE(changedAt[0].Area(), 6 * 4);
        }
    }
}
