#pragma once
// Stamping into a texture's processor copy for the surface repairs (rust,
// polish, paint): a disc of radius r with a soft ring of width c around it.
// A stamp reports how many texels it turned to their final value, so a part
// keeps its coverage as a running sum and never rescans the texture; the
// rectangle of texels that really changed is gathered and sent to the GPU
// once per frame by Upload. Texels outside the texture are clipped: a hit at
// u = 1 lands on x = width, which is no texel.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// On x86-64 the rust rule also has eight-texel (AVX2) runs, compiled for that instruction set
// alone and chosen at run time when the processor has it; elsewhere (the web, arm64) the
// four-texel and the scalar runs stand.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RB_STAMP_WIDE 1
#define RB_STAMP_WIDE_TARGET __attribute__((target("avx2,popcnt")))
#else
#define RB_STAMP_WIDE 0
#endif

#include "engine/core/Portable.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace game {

// What one stamp did.
struct StampResult {
    int counted = 0;  // texels the inner rule finished (each at most once over the part's life)
    int changed = 0;  // texels written at all, counted or ringed
    engine::RectInt area;  // bounding rectangle of the changed texels
};

// Ring weights are kept as 8-bit fractions: 0 .. 256 stands for 0 .. 1.
inline int QuantiseWeight(float w) { return static_cast<int>(std::clamp(w, 0.0f, 1.0f) * 256.0f + 0.5f); }

// The linear blend of a toward b by w8 / 256, on 8-bit channels, rounded half up; the
// result stays between the two values. Integer only, so a run of them has no branch.
inline engine::Color32 Blend32(engine::Color32 a, engine::Color32 b, int w8) {
    auto ch = [w8](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(x + (((static_cast<int>(y) - static_cast<int>(x)) * w8 + 128) >> 8));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}
inline engine::Color32 Blend32(engine::Color32 a, engine::Color32 b, float w) { return Blend32(a, b, QuantiseWeight(w)); }

class StampCanvas {
public:
    StampCanvas() = default;
    explicit StampCanvas(std::shared_ptr<engine::Texture> texture) : texture_(std::move(texture)) {}

    void Reset(std::shared_ptr<engine::Texture> texture) {
        texture_ = std::move(texture);
        pending_ = {};
    }
    engine::Texture* Texture() const { return texture_.get(); }
    const std::shared_ptr<engine::Texture>& SharedTexture() const { return texture_; }

    // The texel under texture coordinates (u, v): (floor(u * W), floor(v * H)).
    engine::Vec2 TexelOf(engine::Vec2 uv) const {
        if (!texture_) return {0, 0};
        return {std::floor(uv.x * static_cast<float>(texture_->Width())),
                std::floor(uv.y * static_cast<float>(texture_->Height()))};
    }

    // Visits every texel (x, y) of the square cx - e .. cx + e - 1, cy - e .. cy + e - 1
    // with e = radius + ring, clipped to the texture. With d2 the squared distance:
    //   d2 <= radius²          inner(texel&) -> bool: true when it finished the texel (counted);
    //                          a texel it leaves alone (already finished) must answer false
    //   d2 <= (radius + ring)² outer(texel&, w8) -> bool: true when it changed the texel,
    //                          w8 = 256 (ring - (d - radius)) / ring rounded, 256 at the disc, 0 at
    //                          the outer edge; texels whose weight rounds to 0 are not visited
    // The rules write the texel in place. Every row is three runs (ring, disc, ring) worked out once
    // per radius and ring width, walked without a test per texel; the area sent to the GPU is the
    // union of the runs that changed something.
    template <class Inner, class Outer>
    StampResult Stamp(int cx, int cy, int radius, int ring, Inner&& inner, Outer&& outer) {
        if (!texture_ || radius < 0 || ring < 0) return {};
        const Shape& shape = ShapeFor(radius, ring);
#if RB_STAMP_WIDE
        if constexpr (requires { inner.InnerRunWide(nullptr, 0); outer.OuterRunWide(nullptr, nullptr, 0); })
            if (WideRunsSupported()) return StampWide(cx, cy, shape, inner, outer);
#endif
        return Rows<false>(cx, cy, shape, inner, outer);
    }

    // True when this processor runs the eight-texel rules.
    static bool WideRunsSupported() {
#if RB_STAMP_WIDE
        static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
        return wide;
#else
        return false;
#endif
    }

    // Sends what changed since the last upload as one rectangle; false when nothing changed.
    bool Upload() {
        if (!texture_ || texture_->DirtyRect().Empty()) return false;
        texture_->Apply(false);
        pending_ = {};
        ++uploads_;
        return true;
    }
    // Changed and not yet uploaded.
    const engine::RectInt& Pending() const { return pending_; }
    int Uploads() const { return uploads_; }

    // Texels for which keep(texel) holds, by one scan (set-up and checks only, never per stamp).
    template <class Keep>
    int CountWhere(Keep&& keep) const {
        if (!texture_) return 0;
        int n = 0;
        for (const engine::Color32& c : texture_->Pixels32())
            if (keep(c)) ++n;
        return n;
    }

private:
    // Per row of the stamp square: the disc's and the ring's half widths (-1: none), and the
    // 8-bit ring weight of every offset, worked out once per radius and ring width. The ring's
    // half width stops where the weight rounds to 0: such texels could never change.
    struct Span {
        int inner = -1, outer = -1;
    };
    // A row's runs as offsets from the centre column, for a stamp the texture does not clip: the ring
    // runs' stretched starts and lengths, and the unstretched bounds the changed area is taken from.
    struct Runs {
        int16_t lo = 0, leftEnd = -1, innerLo = 0, innerHi = -1, rightStart = 0, hi = -1;
        int16_t leftN = 0, rightFrom = 0, rightN = 0;
    };
    struct Shape {
        int radius = -1, ring = -1;
        std::vector<Span> rows;
        std::vector<uint16_t> weights;
        std::vector<Runs> runs[2];  // four-texel steps, eight-texel steps
    };
    // A ring run is stretched to whole vector steps over the disc, whose ring weights are 0 and so
    // leave its texels alone, but never onto the other ring run: vector steps instead of a scalar tail.
    static int Steps(int n, int room, bool wide) {
        if (wide && ((n + 7) & ~7) <= room) return (n + 7) & ~7;
        return std::min((n + 3) & ~3, room);
    }
    const Shape& ShapeFor(int radius, int ring) {
        if (shape_.radius == radius && shape_.ring == ring) return shape_;
        shape_ = {radius, ring, {}, {}, {}};
        const int e = radius + ring;
        const long long r2 = static_cast<long long>(radius) * radius, e2 = static_cast<long long>(e) * e;
        shape_.rows.assign(static_cast<size_t>(2 * e), Span{});
        shape_.weights.assign(static_cast<size_t>(2 * e) * (2 * e), 0);
        for (int dy = -e; dy < e; ++dy) {
            Span& sp = shape_.rows[static_cast<size_t>(dy + e)];
            for (int dx = -e; dx < e; ++dx) {
                const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
                if (d2 <= r2) {
                    sp.inner = std::max(sp.inner, std::abs(dx));
                    sp.outer = std::max(sp.outer, std::abs(dx));
                } else if (d2 <= e2 && ring > 0) {
                    const int w8 = QuantiseWeight(
                        (static_cast<float>(ring) - (std::sqrt(static_cast<float>(d2)) - static_cast<float>(radius))) /
                        static_cast<float>(ring));
                    shape_.weights[static_cast<size_t>(dy + e) * (2 * e) + (dx + e)] = static_cast<uint16_t>(w8);
                    if (w8 > 0) sp.outer = std::max(sp.outer, std::abs(dx));
                }
            }
        }
        for (int wide = 0; wide < 2; ++wide) {
            shape_.runs[wide].assign(static_cast<size_t>(2 * e), Runs{});
            for (int k = 0; k < 2 * e; ++k) {
                const Span& sp = shape_.rows[static_cast<size_t>(k)];
                if (sp.outer < 0) continue;
                Runs& r = shape_.runs[wide][static_cast<size_t>(k)];
                const int lo = -sp.outer, hi = std::min(sp.outer, e - 1);
                const int innerLo = sp.inner >= 0 ? -sp.inner : 0, innerHi = sp.inner >= 0 ? std::min(sp.inner, e - 1) : -1;
                const int leftEnd = std::min(innerLo - 1, hi), rightStart = std::max(innerHi + 1, lo);
                const int leftN = leftEnd >= lo ? Steps(leftEnd - lo + 1, rightStart - lo, wide) : 0;
                const int rightN = hi >= rightStart ? Steps(hi - rightStart + 1, hi - leftEnd, wide) : 0;
                auto n16 = [](int v) { return static_cast<int16_t>(v); };
                r = {n16(lo), n16(leftEnd), n16(innerLo), n16(innerHi), n16(rightStart), n16(hi), n16(leftN), n16(hi - rightN + 1), n16(rightN)};
            }
        }
        return shape_;
    }

#if RB_STAMP_WIDE
    // Flattened: the rows and the rules' runs all inline here, under the wide instruction set.
    template <class Inner, class Outer>
    [[gnu::flatten]] RB_STAMP_WIDE_TARGET StampResult StampWide(int cx, int cy, const Shape& shape, Inner& inner, Outer& outer) {
        return Rows<true>(cx, cy, shape, inner, outer);
    }
#endif

    // The stamp itself; Wide picks the rules' eight-texel runs (inlined into StampWide only).
    template <bool Wide, class Inner, class Outer>
    [[gnu::always_inline]] inline StampResult Rows(int cx, int cy, const Shape& shape, Inner& inner, Outer& outer) {
        StampResult res;
        const int e = shape.radius + shape.ring;
        const int w = texture_->Width(), h = texture_->Height();
        const int y0 = std::max(cy - e, 0), y1 = std::min(cy + e, h);
        if (y0 >= y1 || cx - e >= w || cx + e <= 0) return res;
        int minX = w, minY = h, maxX = -1, maxY = -1;
        engine::Color32* px = texture_->MutablePixels();
        constexpr bool kRuns = requires { inner.InnerRun(px, 0); outer.OuterRun(px, shape.weights.data(), 0); };
        if constexpr (kRuns) {
            if (cx - e >= 0 && cx + e <= w && cy - e >= 0 && cy + e <= h) {
                // The whole square lies on the texture: every row's runs were worked out with the shape.
                const Runs* runs = shape.runs[Wide ? 1 : 0].data();
                engine::Color32* const first = px + static_cast<size_t>(cy - e) * w + (cx - e);
                auto prefetchRow = [&](int k) {
                    const uintptr_t a = reinterpret_cast<uintptr_t>(first + static_cast<size_t>(k) * w);
                    for (uintptr_t line = a & ~uintptr_t{63}; line < a + 8u * static_cast<unsigned>(e); line += 64)
                        __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
                };
                constexpr int kAhead = 8;
                for (int k = 0; k < std::min(kAhead, 2 * e); ++k) prefetchRow(k);
                for (int k = 0; k < 2 * e; ++k) {
                    if (k + kAhead < 2 * e) prefetchRow(k + kAhead);
                    const Runs& r = runs[k];
                    if (r.hi < r.lo) continue;
                    engine::Color32* const mid = px + static_cast<size_t>(cy - e + k) * w + cx;
                    const uint16_t* const wt = shape.weights.data() + static_cast<size_t>(k) * (2 * e) + e;
                    int left = 0, disc = 0, right = 0;
#if RB_STAMP_WIDE
                    if constexpr (Wide) {
                        if (r.leftN) left = outer.OuterRunWide(mid + r.lo, wt + r.lo, r.leftN);
                        if (r.innerHi >= r.innerLo) disc = inner.InnerRunWide(mid + r.innerLo, r.innerHi - r.innerLo + 1);
                        if (r.rightN) right = outer.OuterRunWide(mid + r.rightFrom, wt + r.rightFrom, r.rightN);
                    } else
#endif
                    {
                        if (r.leftN) left = outer.OuterRun(mid + r.lo, wt + r.lo, r.leftN);
                        if (r.innerHi >= r.innerLo) disc = inner.InnerRun(mid + r.innerLo, r.innerHi - r.innerLo + 1);
                        if (r.rightN) right = outer.OuterRun(mid + r.rightFrom, wt + r.rightFrom, r.rightN);
                    }
                    res.counted += disc;
                    res.changed += left + disc + right;
                    if (left + disc + right == 0) continue;
                    const int y = cy - e + k;
                    minX = std::min(minX, cx + (left ? r.lo : disc ? r.innerLo : r.rightStart));
                    maxX = std::max(maxX, cx + (right ? r.hi : disc ? r.innerHi : r.leftEnd));
                    if (minY > y) minY = y;
                    maxY = y;
                }
                return Finish(res, minX, minY, maxX, maxY);
            }
        }
        // Rows lie a texture width apart, a stride no hardware prefetcher follows, so each row's first
        // touch would wait for memory in turn: rows are asked for a few ahead of the one worked on. Not
        // all at once: with that stride every row falls into the same few sets of the first-level cache,
        // which holds only about a dozen of them.
        const int x0 = std::max(cx - e, 0), x1 = std::min(cx + e, w);
        auto prefetchRow = [&](int y) {
            const char* a = reinterpret_cast<const char*>(px + static_cast<size_t>(y) * w + x0);
            const char* b = reinterpret_cast<const char*>(px + static_cast<size_t>(y) * w + x1);
            for (; a < b; a += 64) __builtin_prefetch(a, 1);
        };
        constexpr int kAhead = 8;
        for (int y = y0; y < std::min(y0 + kAhead, y1); ++y) prefetchRow(y);
        for (int y = y0; y < y1; ++y) {
            if (y + kAhead < y1) prefetchRow(y + kAhead);
            const Span& sp = shape.rows[static_cast<size_t>(y - cy + e)];
            if (sp.outer < 0) continue;
            engine::Color32* row = px + static_cast<size_t>(y) * w;
            const uint16_t* weights = shape.weights.data() + static_cast<size_t>(y - cy + e) * (2 * e) + e;
            // Offsets run from -outer to min(outer, e - 1): the square's last column is e - 1.
            const int lo = std::max(cx - sp.outer, 0), hi = std::min(cx + std::min(sp.outer, e - 1), w - 1);
            // A row without disc texels has an empty disc run at cx, so the two ring runs meet there.
            const int innerLo = std::max(sp.inner >= 0 ? cx - sp.inner : cx, lo);
            const int innerHi = std::min(sp.inner >= 0 ? cx + std::min(sp.inner, e - 1) : cx - 1, hi);
            const int leftEnd = std::min(innerLo - 1, hi), rightStart = std::max(innerHi + 1, lo);
            int left = 0, disc = 0, right = 0;
            if constexpr (requires { inner.InnerRun(row, 0); outer.OuterRun(row, weights, 0); }) {
                // The rule works a whole run at once, the ring runs stretched to whole vector steps.
                auto steps = [](int n, int room) { return Steps(n, room, Wide); };
#if RB_STAMP_WIDE
                if constexpr (Wide) {
                    if (leftEnd >= lo) left = outer.OuterRunWide(row + lo, weights + (lo - cx), steps(leftEnd - lo + 1, rightStart - lo));
                    if (innerHi >= innerLo) disc = inner.InnerRunWide(row + innerLo, innerHi - innerLo + 1);
                    if (hi >= rightStart) {
                        const int n = steps(hi - rightStart + 1, hi - leftEnd), from = hi - n + 1;
                        right = outer.OuterRunWide(row + from, weights + (from - cx), n);
                    }
                } else
#endif
                {
                    if (leftEnd >= lo) left = outer.OuterRun(row + lo, weights + (lo - cx), steps(leftEnd - lo + 1, rightStart - lo));
                    if (innerHi >= innerLo) disc = inner.InnerRun(row + innerLo, innerHi - innerLo + 1);
                    if (hi >= rightStart) {
                        const int n = steps(hi - rightStart + 1, hi - leftEnd), from = hi - n + 1;
                        right = outer.OuterRun(row + from, weights + (from - cx), n);
                    }
                }
            } else {
                for (int x = lo; x <= leftEnd; ++x) left += outer(row[x], static_cast<int>(weights[x - cx])) ? 1 : 0;
                for (int x = innerLo; x <= innerHi; ++x) disc += inner(row[x]) ? 1 : 0;
                for (int x = rightStart; x <= hi; ++x) right += outer(row[x], static_cast<int>(weights[x - cx])) ? 1 : 0;
            }
            res.counted += disc;
            res.changed += left + disc + right;
            if (left + disc + right == 0) continue;
            const int rowMin = left ? lo : disc ? innerLo : rightStart;
            const int rowMax = right ? hi : disc ? innerHi : leftEnd;
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
            if (minY > y) minY = y;
            maxY = y;
        }
        return Finish(res, minX, minY, maxX, maxY);
    }
    StampResult Finish(StampResult res, int minX, int minY, int maxX, int maxY) {
        if (res.changed > 0) {
            res.area = {minX, minY, maxX - minX + 1, maxY - minY + 1};
            texture_->MarkDirty(res.area);
            pending_ = pending_.Union(res.area);
        }
        return res;
    }

    std::shared_ptr<engine::Texture> texture_;
    Shape shape_;
    engine::RectInt pending_;
    int uploads_ = 0;
};

// The rust rule: an opaque texel inside the disc becomes transparent white and
// counts; an opaque texel in the ring moves toward the edge colour by w8 / 256.
// The run forms work on whole texels as 32-bit words, with masks instead of
// branches so the compiler vectorises them; the ring blends the even and the
// odd channels in two 16-bit lanes each (x (256 - w) + y w + 128 stays below
// 65536, so no lane carries into the next), and a transparent texel gets weight 0.
struct RustStampRule {
    static constexpr engine::Color32 kCleared{255, 255, 255, 0};
    engine::Color32 edge{255, 255, 255, 255};

    bool operator()(engine::Color32& p) const { return InnerRun(&p, 1) != 0; }
    bool operator()(engine::Color32& p, int w8) const {
        const uint16_t w = static_cast<uint16_t>(w8);
        return OuterRun(&p, &w, 1) != 0;
    }

    // Clears the opaque texels of p[0 .. n); answers how many there were.
    static int InnerRun(engine::Color32* p, int n) {
        int counted = 0;
        int i = 0;
#if defined(__SSE2__)
        // Four texels a step.
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha)), cleared = _mm_set1_epi32(static_cast<int>(kClearedWord));
        for (; i + 4 <= n; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i bare = _mm_cmpeq_epi32(_mm_and_si128(v, alpha), _mm_setzero_si128());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(_mm_and_si128(bare, v), _mm_andnot_si128(bare, cleared)));
            counted += 4 - kBits4[_mm_movemask_ps(_mm_castsi128_ps(bare))];
        }
        if (i < n && n >= 4) {
            // The last four again: clearing is idempotent and a cleared texel no longer counts.
            i = n - 4;
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i bare = _mm_cmpeq_epi32(_mm_and_si128(v, alpha), _mm_setzero_si128());
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(_mm_and_si128(bare, v), _mm_andnot_si128(bare, cleared)));
            counted += 4 - kBits4[_mm_movemask_ps(_mm_castsi128_ps(bare))];
            i = n;
        }
#endif
        for (; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, p + i, 4);
            const uint32_t opaque = 0u - static_cast<uint32_t>((v & kAlpha) != 0);
            const uint32_t out = (v & ~opaque) | (kClearedWord & opaque);
            std::memcpy(static_cast<void*>(p + i), &out, 4);
            counted += static_cast<int>(opaque & 1u);
        }
        return counted;
    }
    // Blends the opaque texels of p[0 .. n) toward the edge colour by w[i] / 256; answers how many changed.
    int OuterRun(engine::Color32* p, const uint16_t* w, int n) const {
        const uint32_t e = engine::BitCast<uint32_t>(edge);
        const uint32_t yEven = e & kEven, yOdd = (e >> 8) & kEven;
        int changed = 0;
        int i = 0;
#if defined(__SSE2__)
        // Four texels a step, each channel in a 16-bit lane: two texels to a register.
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlpha)), zero = _mm_setzero_si128();
        const __m128i y = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(e)), zero);
        const __m128i full = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
        auto blend = [&](__m128i x, __m128i g) {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(full, g)), _mm_mullo_epi16(y, g)), half);
            return _mm_srli_epi16(sum, 8);
        };
        for (; i + 4 <= n; i += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i bare = _mm_cmpeq_epi32(_mm_and_si128(v, alpha), zero);
            const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i));
            const __m128i w2 = _mm_unpacklo_epi16(w4, w4);  // w0 w0 w1 w1 w2 w2 w3 w3
            const __m128i lo = blend(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi32(w2, w2));
            const __m128i hi = blend(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi32(w2, w2));
            const __m128i out = _mm_or_si128(_mm_and_si128(bare, v), _mm_andnot_si128(bare, _mm_packus_epi16(lo, hi)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
            changed += 4 - kBits4[_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(out, v)))];
        }
#endif
        for (; i < n; ++i) {
            uint32_t v;
            std::memcpy(&v, p + i, 4);
            const uint32_t g = static_cast<uint32_t>(w[i]) & (0u - static_cast<uint32_t>((v & kAlpha) != 0));
            const uint32_t k = 256u - g;
            const uint32_t even = (((v & kEven) * k + yEven * g + kHalf) >> 8) & kEven;
            const uint32_t odd = (((v >> 8) & kEven) * k + yOdd * g + kHalf) & ~kEven;
            const uint32_t out = even | odd;
            changed += out != v ? 1 : 0;
            std::memcpy(static_cast<void*>(p + i), &out, 4);
        }
        return changed;
    }

#if RB_STAMP_WIDE
    // The same rules eight texels a step, for processors with AVX2 (see StampCanvas::WideRunsSupported).
    RB_STAMP_WIDE_TARGET static int InnerRunWide(engine::Color32* p, int n) {
        if (n < 8) return InnerRun(p, n);
        // The last eight are read before anything is written: read back after the step before them
        // wrote part of them, they would wait for that store to land.
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 8));
        int counted = 0, i = 0;
        for (; i + 8 <= n; i += 8) counted += InnerStepWide(p + i);
        if (i == n) return counted;
        // Clearing is idempotent, so the lanes the last step already worked come out the same; they are
        // not counted again.
        const __m256i bare = _mm256_cmpeq_epi32(_mm256_and_si256(tail, _mm256_set1_epi32(static_cast<int>(kAlpha))), _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), _mm256_blendv_epi8(_mm256_set1_epi32(static_cast<int>(kClearedWord)), tail, bare));
        const unsigned fresh = (0xFFu << (8 - (n - i))) & 0xFFu;
        return counted + __builtin_popcount(~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(bare))) & fresh);
    }
    // Per 16-bit lane x + ((y - x) w + 128) >> 8, as (y - x) * 128 times w by the rounding high
    // multiply: the even channels in the low bytes, the odd ones kept in the high bytes.
    RB_STAMP_WIDE_TARGET int OuterRunWide(engine::Color32* p, const uint16_t* w, int n) const {
        const uint32_t e = engine::BitCast<uint32_t>(edge);
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kAlpha)), zero = _mm256_setzero_si256();
        const __m256i lowBytes = _mm256_set1_epi16(0x00FF), highBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
        const __m256i yEven7 = _mm256_set1_epi32(static_cast<int>((e & kEven) << 7));
        const __m256i yOdd7 = _mm256_set1_epi32(static_cast<int>(((e >> 8) & kEven) << 7));
        // Each texel's weight into both 16-bit lanes of its 32 bits.
        const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 8, 9, 8, 9, 10, 11, 10, 11, 12,
                                                13, 12, 13, 14, 15, 14, 15);
        int changed = 0, i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            const __m256i bare = _mm256_cmpeq_epi32(_mm256_and_si256(v, alpha), zero);
            const __m128i w8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
            const __m256i g = _mm256_andnot_si256(bare, _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(w8), spread));
            const __m256i xe = _mm256_and_si256(v, lowBytes);
            const __m256i even = _mm256_add_epi16(xe, _mm256_mulhrs_epi16(_mm256_sub_epi16(yEven7, _mm256_slli_epi16(xe, 7)), g));
            const __m256i xo = _mm256_and_si256(v, highBytes);
            const __m256i dOdd = _mm256_mulhrs_epi16(_mm256_sub_epi16(yOdd7, _mm256_srli_epi16(xo, 1)), g);
            const __m256i out = _mm256_or_si256(even, _mm256_add_epi16(xo, _mm256_slli_epi16(dOdd, 8)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
            changed += 8 - __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(out, v)))));
        }
        return changed + OuterRun(p + i, w + i, n - i);
    }
#endif

private:
#if RB_STAMP_WIDE
    RB_STAMP_WIDE_TARGET static int InnerStepWide(engine::Color32* p) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i bare = _mm256_cmpeq_epi32(_mm256_and_si256(v, _mm256_set1_epi32(static_cast<int>(kAlpha))), _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(_mm256_set1_epi32(static_cast<int>(kClearedWord)), v, bare));
        return 8 - __builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(bare))));
    }
#endif
    static constexpr uint32_t kAlpha = engine::BitCast<uint32_t>(engine::Color32{0, 0, 0, 255});
    static constexpr uint32_t kClearedWord = engine::BitCast<uint32_t>(kCleared);
    static constexpr uint32_t kEven = 0x00FF00FFu, kHalf = 0x00800080u;
    // Set bits of a 4-bit mask (a population count is a library call on the baseline x86-64).
    static constexpr int kBits4[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
};

}  // namespace game
