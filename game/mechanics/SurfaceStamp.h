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
    auto ch = [w](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * w));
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
        const int e = radius + ring;
        const int w = texture_->Width(), h = texture_->Height();
        const int x0 = std::max(cx - e, 0), x1 = std::min(cx + e, w);
        const int y0 = std::max(cy - e, 0), y1 = std::min(cy + e, h);
        if (x0 >= x1 || y0 >= y1) return res;
        const long long r2 = static_cast<long long>(radius) * radius, e2 = static_cast<long long>(e) * e;
        int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
        engine::Color32* px = texture_->MutablePixels();
        for (int y = y0; y < y1; ++y) {
            const long long dy = y - cy;
            engine::Color32* row = px + static_cast<size_t>(y) * w;
            for (int x = x0; x < x1; ++x) {
                const long long dx = x - cx;
                const long long d2 = dx * dx + dy * dy;
                if (d2 > e2) continue;
                bool changed = false;
                if (d2 <= r2 && inner(row[x])) {
                    ++res.counted;
                    changed = true;
                } else if (ring > 0 && d2 > r2) {
                    const float d = std::sqrt(static_cast<float>(d2));
                    changed = outer(row[x], (static_cast<float>(ring) - (d - static_cast<float>(radius))) / ring);
                }
                if (!changed) continue;
                ++res.changed;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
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
    std::shared_ptr<engine::Texture> texture_;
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
