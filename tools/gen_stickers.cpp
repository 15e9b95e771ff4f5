// Draws the sticker pictures and the surfaces that take them at build time:
// <out>/Textures/Stickers/Sticker01..06.png (die-cut pictures with a white rim)
// <out>/Textures/TVBackCover.png (the television's matte back plastic) and
// <out>/Textures/TVColorBars.png (the colour picture its lit screen scrolls).
// A sticker part turns its picture a quarter turn before stamping, so each
// picture is stored a quarter turn the other way and reads upright on the part.
//
//   gen_stickers OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kSticker = 96;

struct Rgba {
    float r, g, b, a;
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A polygon's signed distance (negative inside), points in order.
float Polygon(float x, float y, const std::vector<float>& p) {
    const size_t n = p.size() / 2;
    float d = 1e9f, s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float ax = p[2 * i], ay = p[2 * i + 1], bx = p[2 * j], by = p[2 * j + 1];
        d = std::min(d, Segment(x, y, ax, ay, bx, by, 0));
        if (((ay > y) != (by > y)) && (x < (bx - ax) * (y - ay) / (by - ay) + ax)) s = -s;
    }
    return s * d;
}
float Star(float x, float y, float cx, float cy, float ro, float ri, int points) {
    std::vector<float> p;
    for (int i = 0; i < 2 * points; ++i) {
        float a = kPi / 2 + i * kPi / points, r = i % 2 ? ri : ro;
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return Polygon(x, y, p);
}
float Heart(float x, float y, float cx, float cy, float s) {
    float u = (x - cx) / s, v = (y - cy) / s;
    float a = std::abs(u);
    // Two lobes and a point below.
    float lobes = std::hypot(a - 0.28f, v - 0.18f) - 0.32f;
    float tip = Polygon(a, v, {0.0f, -0.72f, 0.58f, 0.05f, 0.0f, 0.3f});
    return std::min(lobes, tip) * s;
}

struct Layer {
    std::function<float(float, float)> sdf;
    std::function<Rgba(float, float)> color;
};

// An upright design: the shape layers, and the white die-cut rim around the first.
using Design = std::vector<Layer>;

Rgba Over(Rgba d, Rgba c, float cover) {
    float a = c.a * cover, outA = a + d.a * (1 - a);
    if (outA <= 0) return d;
    return {(c.r * a + d.r * d.a * (1 - a)) / outA, (c.g * a + d.g * d.a * (1 - a)) / outA,
            (c.b * a + d.b * d.a * (1 - a)) / outA, outA};
}

Rgba Shade(float x, float y, Rgba c) {
    // Light from the top-left, a little gloss.
    float t = std::clamp((y - x) / (2.0f * kSticker) + 0.5f, 0.0f, 1.0f);
    float k = 0.85f + 0.3f * t;
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

Rgba Eval(const Design& d, float x, float y) {
    Rgba out{1, 1, 1, 0};
    const float rim = 5.0f;
    float base = d.front().sdf(x, y) - rim;
    // A soft shadow, the white rim, then the picture.
    float shadow = d.front().sdf(x + 1.5f, y + 2.0f) - rim;
    out = Over(out, {0, 0, 0, 0.25f}, std::clamp(0.5f - shadow / 2.5f, 0.0f, 1.0f));
    out = Over(out, {1, 1, 1, 1}, std::clamp(0.5f - base, 0.0f, 1.0f));
    for (const Layer& l : d) out = Over(out, Shade(x, y, l.color(x, y)), std::clamp(0.5f - l.sdf(x, y), 0.0f, 1.0f));
    return out;
}

Rgba Solid(float r, float g, float b) { return {r, g, b, 1}; }

std::vector<std::pair<std::string, Design>> Designs() {
    const float c = kSticker / 2.0f;
    std::vector<std::pair<std::string, Design>> out;
    out.push_back({"Sticker01", {{[=](float x, float y) { return Star(x, y, c, c - 2, 38, 17, 5); },
                                  [](float, float) { return Solid(1.0f, 0.76f, 0.12f); }},
                                 {[=](float x, float y) { return Circle(x, y, c - 8, c + 2, 3.5f); },
                                  [](float, float) { return Solid(0.25f, 0.15f, 0.05f); }},
                                 {[=](float x, float y) { return Circle(x, y, c + 8, c + 2, 3.5f); },
                                  [](float, float) { return Solid(0.25f, 0.15f, 0.05f); }}}});
    out.push_back({"Sticker02", {{[=](float x, float y) { return Heart(x, y, c, c + 6, 46); },
                                  [](float, float) { return Solid(0.92f, 0.2f, 0.32f); }},
                                 {[=](float x, float y) { return Circle(x, y, c - 14, c + 16, 6); },
                                  [](float, float) { return Rgba{1, 1, 1, 0.6f}; }}}});
    out.push_back({"Sticker03", {{[=](float x, float y) {
                                      return Polygon(x, y, {c + 8, c + 40, c - 22, c - 2, c - 2, c - 2, c - 10, c - 40,
                                                            c + 22, c + 4, c + 2, c + 4});
                                  },
                                  [](float, float) { return Solid(0.3f, 0.62f, 1.0f); }}}});
    out.push_back({"Sticker04", {{[=](float x, float y) { return Circle(x, y, c, c, 38); },
                                  [](float, float) { return Solid(1.0f, 0.84f, 0.2f); }},
                                 {[=](float x, float y) { return Circle(x, y, c - 13, c + 10, 5); },
                                  [](float, float) { return Solid(0.2f, 0.12f, 0.05f); }},
                                 {[=](float x, float y) { return Circle(x, y, c + 13, c + 10, 5); },
                                  [](float, float) { return Solid(0.2f, 0.12f, 0.05f); }},
                                 {[=](float x, float y) {
                                      // The smile: a ring cut to its lower half.
                                      float ring = std::abs(Circle(x, y, c, c + 2, 22)) - 3.5f;
                                      return std::max(ring, y - (c - 4));
                                  },
                                  [](float, float) { return Solid(0.2f, 0.12f, 0.05f); }}}});
    out.push_back({"Sticker05", {{[=](float x, float y) {
                                      float d = 1e9f;
                                      for (int i = 0; i < 6; ++i) {
                                          float a = i * kPi / 3;
                                          d = std::min(d, Circle(x, y, c + 20 * std::cos(a), c + 20 * std::sin(a), 15));
                                      }
                                      return d;
                                  },
                                  [](float, float) { return Solid(0.95f, 0.5f, 0.8f); }},
                                 {[=](float x, float y) { return Circle(x, y, c, c, 13); },
                                  [](float, float) { return Solid(1.0f, 0.85f, 0.25f); }}}});
    out.push_back({"Sticker06", {{[=](float x, float y) { return RoundBox(x, y, c, c, 38, 30, 10); },
                                  [=](float, float y) {
                                      // A little screen with a rainbow test picture.
                                      (void)y;
                                      return Solid(0.18f, 0.2f, 0.26f);
                                  }},
                                 {[=](float x, float y) { return RoundBox(x, y, c, c + 2, 30, 21, 5); },
                                  [=](float x, float) {
                                      const Rgba bars[] = {{1, 1, 1, 1},       {1, 0.9f, 0.1f, 1}, {0.1f, 0.9f, 0.9f, 1},
                                                           {0.2f, 0.85f, 0.2f, 1}, {0.9f, 0.2f, 0.8f, 1},
                                                           {0.95f, 0.2f, 0.2f, 1}, {0.2f, 0.3f, 0.95f, 1}};
                                      int i = std::clamp(static_cast<int>((x - (c - 30)) / 60 * 7), 0, 6);
                                      return bars[i];
                                  }},
                                 {[=](float x, float y) { return RoundBox(x, y, c, c - 34, 12, 3, 2); },
                                  [](float, float) { return Solid(0.18f, 0.2f, 0.26f); }}}});
    return out;
}

bool Write(const std::filesystem::path& path, int w, int h, const std::function<Rgba(int, int)>& texel) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    // PNG rows go top first; our texel rows count from the bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = texel(x, y);
            uint8_t* p = &px[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
        }
    if (!stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4)) {
        std::fprintf(stderr, "gen_stickers: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_stickers OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "Textures";
    std::filesystem::create_directories(out / "Stickers");
    bool ok = true;
    for (auto& entry : Designs()) {
        const auto& name = entry.first;
        const auto& design = entry.second;  // clang 14 cannot capture a structured binding in a lambda
        // Stored texel (mx, my) holds the upright texel (my, W - 1 - mx).
        ok &= Write(out / "Stickers" / (name + ".png"), kSticker, kSticker, [&](int mx, int my) {
            return Eval(design, my + 0.5f, (kSticker - 1 - mx) + 0.5f);
        });
    }
    // The back cover: dark matte plastic with a fine grain and faint moulding streaks. The back
    // takes stickers at this resolution, 768 texels to the metre, so a sticker is about 12 cm
    // across and fits beside the closed back cover.
    ok &= Write(out / "TVBackCover.png", 768, 384, [](int x, int y) {
        float grain = (Hash(x, y) - 0.5f) * 0.035f;
        const float sx = x / 1.5f, sy = y / 1.5f;  // the streaks as drawn at 512 wide
        float streak = 0.012f * std::sin(sy * 0.21f) + 0.008f * std::sin(sx * 0.05f + sy * 0.02f);
        float v = 0.2f + grain + streak;
        return Rgba{v, v * 1.02f, v * 1.08f, 1};
    });
    // Colour bars over a soft rainbow sweep: it repeats across u, so the scroll has no seam.
    ok &= Write(out / "TVColorBars.png", 256, 128, [](int x, int y) {
        const Rgba bars[] = {{0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.85f, 0.1f, 1}, {0.1f, 0.85f, 0.9f, 1},
                             {0.15f, 0.8f, 0.2f, 1},   {0.85f, 0.2f, 0.8f, 1},  {0.9f, 0.15f, 0.15f, 1},
                             {0.15f, 0.25f, 0.9f, 1},  {0.1f, 0.1f, 0.12f, 1}};
        Rgba c = bars[x * 8 / 256];
        if (y < 28) {
            float h = x / 256.0f * 6.0f;
            float r = std::clamp(std::abs(h - 3) - 1, 0.0f, 1.0f), g = std::clamp(2 - std::abs(h - 2), 0.0f, 1.0f),
                  b = std::clamp(2 - std::abs(h - 4), 0.0f, 1.0f);
            c = {r, g, b, 1};
        }
        return c;
    });
    return ok ? 0 : 1;
}
