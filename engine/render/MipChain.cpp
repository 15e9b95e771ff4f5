/*
 * Shrinks an image level by level, each read from the one above it, and after an edit remakes only
 * the part the edit reaches. Build sizes and fills the whole chain; Update follows the changed
 * rectangle down with NextLevelArea and passes each result to Downsample. Downsample takes a short
 * path when both sides are even and weighted taps otherwise.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// The source texels one destination texel reads along an axis, with integer weights.
struct Taps {
    int first = 0, count = 1;
    int weight[3] = {1, 0, 0};
};

// dstSize must be srcSize / 2, or the taps miss the end of the source or run past it. The weights
// of an odd side add up to srcSize. From 5 to 2, texel 0 reads 0, 1, 2 with weights 2, 2, 1 and
// texel 1 reads 2, 3, 4 with 1, 2, 2, so each source texel counts 2 in all.
Taps TapsFor(int x, int srcSize, int dstSize) {
    Taps t;
    if (srcSize == 1) return t;
    t.first = 2 * x;
    if (srcSize % 2 == 0) {
        t.count = 2;
        t.weight[0] = t.weight[1] = 1;
    } else {
        // An odd side: each destination texel covers 2 + 1/dstSize source texels.
        t.count = 3;
        t.weight[0] = dstSize - x;
        t.weight[1] = dstSize;
        t.weight[2] = x + 1;
    }
    return t;
}

// Adding half the divisor rounds to nearest: 7 over 4 gives (7 + 2) / 4 = 2.
uint8_t Divide(uint64_t sum, uint64_t total) { return static_cast<uint8_t>((sum + total / 2) / total); }

// The common case of both sides even: four equal taps.
void DownsampleEven(const Color32* src, int sw, Color32* dst, int dw, const RectInt& area) {
    for (int y = area.y; y < area.YMax(); ++y) {
        const Color32* r0 = src + static_cast<size_t>(2 * y) * sw;
        const Color32* r1 = r0 + sw;
        Color32* out = dst + static_cast<size_t>(y) * dw;
        for (int x = area.x; x < area.XMax(); ++x) {
            const Color32 q[4] = {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]};
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (const Color32& c : q) {
                a += c.a;
                r += uint32_t(c.r) * c.a;
                g += uint32_t(c.g) * c.a;
                b += uint32_t(c.b) * c.a;
            }
            Color32& o = out[x];
            // With four opaque texels each sum is a multiple of 255, so dividing by 255 is exact:
            // reds 10, 20, 30, 41 leave 101, and (101 + 2) / 4 = 25.
            if (a == 4 * 255u) {
                o = {static_cast<uint8_t>((r / 255 + 2) / 4), static_cast<uint8_t>((g / 255 + 2) / 4),
                     static_cast<uint8_t>((b / 255 + 2) / 4), 255};
            } else if (a > 0) {
                o = {static_cast<uint8_t>((r + a / 2) / a), static_cast<uint8_t>((g + a / 2) / a),
                     static_cast<uint8_t>((b + a / 2) / a), static_cast<uint8_t>((a + 2) / 4)};
            } else {
                // There is no alpha to divide by here; the plain average keeps a colour instead of
                // turning black.
                o = {static_cast<uint8_t>((q[0].r + q[1].r + q[2].r + q[3].r + 2) / 4),
                     static_cast<uint8_t>((q[0].g + q[1].g + q[2].g + q[3].g + 2) / 4),
                     static_cast<uint8_t>((q[0].b + q[1].b + q[2].b + q[3].b + 2) / 4), 0};
            }
        }
    }
}

}  // namespace

int MipChain::LevelCount(int width, int height) {
    int levels = 1;
    // Halving rounds down: 5 goes 5, 2, 1, so three levels. A side of 0 or 1 gives one.
    for (int n = std::max(width, height); n > 1; n >>= 1) ++levels;
    return levels;
}

void MipChain::Downsample(const Color32* src, int sw, int sh, Color32* dst, int dw, int dh, const RectInt& area) {
    const RectInt a = area.Intersect({0, 0, dw, dh});
    if (a.Empty()) return;
    if (sw % 2 == 0 && sh % 2 == 0) {
        DownsampleEven(src, sw, dst, dw, a);
        return;
    }
    for (int y = a.y; y < a.YMax(); ++y) {
        const Taps ty = TapsFor(y, sh, dh);
        for (int x = a.x; x < a.XMax(); ++x) {
            const Taps tx = TapsFor(x, sw, dw);
            // Two odd sides give weights that total sw * sh, so a white 259 x 259 source sums to
            // 67081 * 65025, more than 32 bits hold.
            uint64_t total = 0, alpha = 0, r = 0, g = 0, b = 0, pr = 0, pg = 0, pb = 0;
            for (int j = 0; j < ty.count; ++j) {
                const Color32* row = src + static_cast<size_t>(ty.first + j) * sw;
                for (int i = 0; i < tx.count; ++i) {
                    const Color32& c = row[tx.first + i];
                    const uint64_t w = uint64_t(ty.weight[j]) * tx.weight[i];
                    total += w;
                    alpha += w * c.a;
                    r += w * c.a * c.r;
                    g += w * c.a * c.g;
                    b += w * c.a * c.b;
                    pr += w * c.r;
                    pg += w * c.g;
                    pb += w * c.b;
                }
            }
            Color32& o = dst[static_cast<size_t>(y) * dw + x];
            if (alpha > 0)
                o = {Divide(r, alpha), Divide(g, alpha), Divide(b, alpha), Divide(alpha, total)};
            else
                o = {Divide(pr, total), Divide(pg, total), Divide(pb, total), 0};
        }
    }
}

RectInt MipChain::NextLevelArea(const RectInt& area, int sw, int sh) {
    if (area.Empty()) return {};
    const int dw = std::max(1, sw / 2), dh = std::max(1, sh / 2);
    // A destination texel reads at most source texels 2x .. 2x + 2: widen by one each way.
    const int x0 = std::max(0, area.x / 2 - 1), y0 = std::max(0, area.y / 2 - 1);
    // The end is exclusive: texels 6 and 7 of a 16-wide level give 2 up to 5, which covers texel
    // 3, the one that reads them.
    const int x1 = std::min(dw, area.XMax() / 2 + 1), y1 = std::min(dh, area.YMax() / 2 + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void MipChain::Build(const Color32* base, int width, int height) {
    baseWidth_ = width;
    baseHeight_ = height;
    // Sized before the loop, since src points into one level's texels while the next is filled.
    levels_.resize(static_cast<size_t>(LevelCount(width, height) - 1));
    const Color32* src = base;
    int sw = width, sh = height;
    for (Level& l : levels_) {
        l.width = std::max(1, sw / 2);
        l.height = std::max(1, sh / 2);
        l.texels.resize(static_cast<size_t>(l.width) * l.height);
        Downsample(src, sw, sh, l.texels.data(), l.width, l.height, {0, 0, l.width, l.height});
        src = l.texels.data();
        sw = l.width;
        sh = l.height;
    }
}

void MipChain::Clear() {
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<Level>().swap(levels_);
    baseWidth_ = baseHeight_ = 0;
}

void MipChain::Update(const Color32* base, int width, int height, const RectInt& changed,
                      std::vector<RectInt>& changedAt) {
    changedAt.clear();
    if (levels_.empty() || width != baseWidth_ || height != baseHeight_) {
        Build(base, width, height);
        for (const Level& l : levels_) changedAt.push_back({0, 0, l.width, l.height});
        return;
    }
    const Color32* src = base;
    int sw = width, sh = height;
    // An empty change stays empty all the way down: no texel is written, yet changedAt still gets
    // one entry per level.
    RectInt area = changed.Intersect({0, 0, width, height});
    for (Level& l : levels_) {
        area = NextLevelArea(area, sw, sh);
        Downsample(src, sw, sh, l.texels.data(), l.width, l.height, area);
        changedAt.push_back(area);
        src = l.texels.data();
        sw = l.width;
        sh = l.height;
    }
}

}  // namespace engine
