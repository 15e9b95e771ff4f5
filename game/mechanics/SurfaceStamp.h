#pragma once
// Stamping into a texture's processor copy for the surface repairs (rust,
// polish, paint): a disc of radius r with a soft ring of width c around it.
// A stamp reports how many texels it turned to their final value, so a part
// keeps its coverage as a running sum and never rescans the texture; the
// rectangle of texels that really changed is gathered and sent to the GPU
// once per frame by Upload. Texels outside the texture are clipped: a hit at
// u = 1 lands on x = width, which is no texel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace game {

// What one stamp did.
struct StampResult {
    int counted = 0;  // texels the inner rule finished (each at most once over the part's life)
    int changed = 0;  // texels written at all, counted or ringed
    engine::RectInt area;  // bounding rectangle of the changed texels
};

// The linear blend of a toward b by w in [0, 1], on 8-bit channels.
inline engine::Color32 Blend32(engine::Color32 a, engine::Color32 b, float w) {
    // Rounded half up; the result stays within the two values, so within 0..255.
    auto ch = [w](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * w + 0.5f);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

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
    //   d2 <= (radius + ring)² outer(texel&, w) -> bool: true when it changed the texel,
    //                          w = (ring - (d - radius)) / ring, 1 at the disc, 0 at the outer edge
    // The rules write the texel in place; only texels they report changed reach the GPU.
    template <class Inner, class Outer>
    StampResult Stamp(int cx, int cy, int radius, int ring, Inner&& inner, Outer&& outer) {
        StampResult res;
        if (!texture_ || radius < 0 || ring < 0) return res;
        const Shape& shape = ShapeFor(radius, ring);
        const int e = radius + ring;
        const int w = texture_->Width(), h = texture_->Height();
        const int y0 = std::max(cy - e, 0), y1 = std::min(cy + e, h);
        if (y0 >= y1 || cx - e >= w || cx + e <= 0) return res;
        int minX = w, minY = h, maxX = -1, maxY = -1;
        engine::Color32* px = texture_->MutablePixels();
        for (int y = y0; y < y1; ++y) {
            const Span& sp = shape.rows[static_cast<size_t>(y - cy + e)];
            if (sp.outer < 0) continue;
            engine::Color32* row = px + static_cast<size_t>(y) * w;
            const float* weights = shape.weights.data() + static_cast<size_t>(y - cy + e) * (2 * e) + e;
            // Offsets run from -outer to min(outer, e - 1): the square's last column is e - 1.
            const int lo = std::max(cx - sp.outer, 0), hi = std::min(cx + std::min(sp.outer, e - 1), w - 1);
            // A row without disc texels has an empty disc run at cx, so the two ring runs meet there.
            const int innerLo = sp.inner >= 0 ? cx - sp.inner : cx;
            const int innerHi = sp.inner >= 0 ? cx + std::min(sp.inner, e - 1) : cx - 1;
            int rowMin = w, rowMax = -1;
            auto mark = [&](int x) {
                ++res.changed;
                if (rowMin > x) rowMin = x;
                rowMax = x;
            };
            // Left ring, disc, right ring: three tight runs without a test per texel.
            const int leftEnd = std::min(innerLo - 1, hi), rightStart = std::max(innerHi + 1, lo);
            for (int x = lo; x <= leftEnd; ++x)
                if (outer(row[x], weights[x - cx])) mark(x);
            for (int x = std::max(lo, innerLo), end = std::min(hi, innerHi); x <= end; ++x)
                if (inner(row[x])) {
                    ++res.counted;
                    mark(x);
                }
            for (int x = rightStart; x <= hi; ++x)
                if (outer(row[x], weights[x - cx])) mark(x);
            if (rowMax < 0) continue;
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
            if (minY > y) minY = y;
            maxY = y;
        }
        if (res.changed > 0) {
            res.area = {minX, minY, maxX - minX + 1, maxY - minY + 1};
            texture_->MarkDirty(res.area);
            pending_ = pending_.Union(res.area);
        }
        return res;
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
    // Per row of the stamp square: the disc's and the ring's half widths (-1: none), and
    // the ring weight of every offset, worked out once per radius and ring width.
    struct Span {
        int inner = -1, outer = -1;
    };
    struct Shape {
        int radius = -1, ring = -1;
        std::vector<Span> rows;
        std::vector<float> weights;
    };
    const Shape& ShapeFor(int radius, int ring) {
        if (shape_.radius == radius && shape_.ring == ring) return shape_;
        shape_ = {radius, ring, {}, {}};
        const int e = radius + ring;
        const long long r2 = static_cast<long long>(radius) * radius, e2 = static_cast<long long>(e) * e;
        shape_.rows.assign(static_cast<size_t>(2 * e), Span{});
        shape_.weights.assign(static_cast<size_t>(2 * e) * (2 * e), 0.0f);
        for (int dy = -e; dy < e; ++dy) {
            Span& sp = shape_.rows[static_cast<size_t>(dy + e)];
            for (int dx = -e; dx < e; ++dx) {
                const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
                if (d2 <= r2) sp.inner = std::max(sp.inner, std::abs(dx));
                if (d2 <= e2) sp.outer = std::max(sp.outer, std::abs(dx));
                if (d2 > r2 && d2 <= e2 && ring > 0)
                    shape_.weights[static_cast<size_t>(dy + e) * (2 * e) + (dx + e)] =
                        (static_cast<float>(ring) - (std::sqrt(static_cast<float>(d2)) - static_cast<float>(radius))) /
                        static_cast<float>(ring);
            }
        }
        return shape_;
    }

    std::shared_ptr<engine::Texture> texture_;
    Shape shape_;
    engine::RectInt pending_;
    int uploads_ = 0;
};

// The rust rule: an opaque texel inside the disc becomes transparent white and
// counts; an opaque texel in the ring moves toward the edge colour by w.
struct RustStampRule {
    static constexpr engine::Color32 kCleared{255, 255, 255, 0};
    engine::Color32 edge{255, 255, 255, 255};
    bool operator()(engine::Color32& p) const {
        if (p.a == 0) return false;
        p = kCleared;
        return true;
    }
    bool operator()(engine::Color32& p, float w) const {
        if (p.a == 0) return false;
        const engine::Color32 q = Blend32(p, edge, w);
        if (q == p) return false;
        p = q;
        return true;
    }
};

}  // namespace game
