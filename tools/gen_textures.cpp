// Draws the surface textures at build time: rust in ragged patches over a
// transparent ground (the rust layers), and brushed steel (the metal under
// the rust and the panels), the refrigerator's worn door with its maps, and
// the speaker's walnut veneer, grille cloth (whole and torn), cones (whole
// and blown), rating label and a patch of dust.
// Writes <out>/Textures/Rust.png, <out>/Textures/BrushedMetal.png,
// WornDoor.png, WornDoorGloss.png, DoorGloss.png, DoorEnamel.png, Walnut.png,
// GrilleCloth.png, GrilleClothTorn.png, WooferCone.png, WooferConeTorn.png and
// SpeakerLabel.png and DustPatch.png, and prints the rust's opaque texel count,
// which the rusty parts count against.
//
//   gen_textures OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;

// Value noise on a lattice that wraps every `period` cells, smoothly interpolated.
float Hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}
float Noise(float x, float y, int seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed), c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}
float Fbm(float x, float y, int seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + i * 17);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

bool Write(const std::filesystem::path& path, int channels, const std::vector<uint8_t>& px) {
    if (stbi_write_png(path.string().c_str(), kSize, kSize, channels, px.data(), kSize * channels)) return true;
    std::fprintf(stderr, "gen_textures: cannot write %s\n", path.string().c_str());
    return false;
}

// Rust: a large patch with a ragged, flecked border; inside, orange-brown scale
// with darker pits and lighter powdery spots. Outside the patch: alpha 0.
int DrawRust(std::vector<uint8_t>& px) {
    int opaque = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // Stronger toward the middle and the lower edge, where water sits.
            const float cxd = (u - 0.5f) * 2, cyd = (v - 0.42f) * 2.2f;
            const float shape = 1.0f - std::sqrt(cxd * cxd * 0.9f + cyd * cyd * 0.8f);
            const float n = Fbm(u * 6, v * 6, 3, 5);
            const float mask = shape * 0.9f + (n - 0.5f) * 1.1f + 0.12f;
            const float fleck = Fbm(u * 40, v * 40, 11, 2);
            const bool rust = mask > 0.0f || (mask > -0.18f && fleck > 0.7f);
            const size_t i = (static_cast<size_t>(kSize - 1 - y) * kSize + x) * 4;  // PNG rows run top-down
            if (!rust) {
                px[i] = 255, px[i + 1] = 255, px[i + 2] = 255, px[i + 3] = 0;
                continue;
            }
            ++opaque;
            const float grain = Fbm(u * 24, v * 24, 5, 4);
            const float pit = std::pow(std::max(Fbm(u * 14, v * 14, 9, 3) - 0.55f, 0.0f) * 2.2f, 1.5f);
            float r = Mix(0.42f, 0.72f, grain), g = Mix(0.2f, 0.38f, grain), b = Mix(0.08f, 0.16f, grain);
            r = Mix(r, 0.22f, pit), g = Mix(g, 0.1f, pit), b = Mix(b, 0.05f, pit);
            const float powder = std::max(Fbm(u * 30, v * 30, 13, 2) - 0.68f, 0.0f) * 2.5f;
            r = Mix(r, 0.85f, powder), g = Mix(g, 0.52f, powder), b = Mix(b, 0.24f, powder);
            // Thin at the border: the rust fades into the paint over a few texels.
            const float edge = std::clamp(mask / 0.06f, 0.35f, 1.0f);
            px[i] = Byte(r), px[i + 1] = Byte(g), px[i + 2] = Byte(b), px[i + 3] = Byte(edge);
        }
    return opaque;
}

// Brushed steel: fine streaks along x, a slow sheen across the sheet.
void DrawMetal(std::vector<uint8_t>& px) {
    std::vector<float> row(kSize);
    for (int y = 0; y < kSize; ++y) {
        const float v = (y + 0.5f) / kSize;
        for (int x = 0; x < kSize; ++x) row[static_cast<size_t>(x)] = Hash(x / 3, y, 21) * 0.5f + Hash(x / 17, y, 23) * 0.5f;
        for (int x = 0; x < kSize; ++x) {
            float s = 0;
            for (int k = -6; k <= 6; ++k) s += row[static_cast<size_t>((x + k + kSize) % kSize)];
            s /= 13;
            const float u = (x + 0.5f) / kSize;
            const float sheen = 0.5f + 0.5f * std::sin(u * 3.1f + v * 1.3f);
            const float g = 0.6f + (s - 0.5f) * 0.16f + sheen * 0.08f;
            const size_t i = (static_cast<size_t>(kSize - 1 - y) * kSize + x) * 3;
            px[i] = Byte(g), px[i + 1] = Byte(g + 0.01f), px[i + 2] = Byte(g + 0.025f);
        }
    }
}

// A refrigerator door worn through: yellowed enamel with grime toward the
// bottom, scratches, chips down to dark steel and rust blooming from them.
// Also its metallic map (r metal, a gloss): dull, and duller still where it rusts.
void DrawWornDoor(std::vector<uint8_t>& rgb, std::vector<uint8_t>& gloss) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            // Yellowed, dirtier toward the bottom and the handle side.
            const float grime = std::clamp(Fbm(u * 4, v * 4, 31, 4) * (1.35f - v * 0.9f) + (1 - u) * 0.15f, 0.0f, 1.0f);
            float r = Mix(0.86f, 0.55f, grime), g = Mix(0.8f, 0.47f, grime), b = Mix(0.66f, 0.34f, grime);
            // Scratches: thin slanted streaks of bare grey.
            const float sc = std::fabs(std::sin((u * 0.8f + v * 0.35f) * 70.0f + Fbm(u * 3, v * 3, 37, 2) * 9.0f));
            const float scratch = sc > 0.97f && Hash(x / 7, y / 4, 41) > 0.4f ? 0.45f : 0.0f;
            r = Mix(r, 0.35f, scratch), g = Mix(g, 0.33f, scratch), b = Mix(b, 0.3f, scratch);
            // Rust blooms from chips in the enamel.
            const float chip = Fbm(u * 7, v * 7, 43, 5) + (1.0f - v) * 0.12f;
            const float rust = std::clamp((chip - 0.5f) * 5.0f, 0.0f, 1.0f);
            const float bare = std::clamp((chip - 0.62f) * 7.0f, 0.0f, 1.0f);
            const float grain = Fbm(u * 30, v * 30, 47, 3);
            r = Mix(r, Mix(0.42f, 0.66f, grain), rust), g = Mix(g, Mix(0.2f, 0.33f, grain), rust), b = Mix(b, Mix(0.07f, 0.13f, grain), rust);
            r = Mix(r, 0.24f, bare * 0.7f), g = Mix(g, 0.14f, bare * 0.7f), b = Mix(b, 0.09f, bare * 0.7f);
            const size_t i = static_cast<size_t>(kSize - 1 - y) * kSize + x;
            rgb[i * 3] = Byte(r), rgb[i * 3 + 1] = Byte(g), rgb[i * 3 + 2] = Byte(b);
            gloss[i * 4] = Byte(Mix(0.1f, 0.02f, rust)), gloss[i * 4 + 1] = gloss[i * 4], gloss[i * 4 + 2] = gloss[i * 4];
            gloss[i * 4 + 3] = Byte(Mix(0.3f, 0.05f, rust) - grime * 0.15f);
        }
}

// Flat maps: the clean metal under fresh paint or polish, and the enamel of a door never worn.
void DrawFlat(std::vector<uint8_t>& px, int channels, const float* c, float noise) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float n = (Fbm((x + 0.5f) / kSize * 40, (y + 0.5f) / kSize * 40, 53, 2) - 0.5f) * noise;
            for (int k = 0; k < channels; ++k)
                px[(static_cast<size_t>(y) * kSize + x) * channels + k] = Byte(c[k] + (k < 3 ? n : 0.0f));
        }
}


// Walnut veneer: warm brown with long, wavy grain lines running up the panel,
// darker figure between them and fine open pores.
void DrawWalnut(std::vector<uint8_t>& px) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const float warp = Fbm(u * 2.5f, v * 0.9f, 61, 3) * 2.6f;
            const float ring = std::fabs(std::sin((u * 7.0f + warp) * 3.14159f));
            const float line = std::pow(1.0f - ring, 6.0f);
            const float figure = Fbm(u * 5, v * 1.5f, 65, 3);
            const float streak = Fbm(u * 60, v * 3.0f, 67, 2);
            const float pores = Hash(x, y / 4, 63) > 0.86f ? 1.0f : 0.0f;
            const float t = std::clamp(0.55f + (figure - 0.5f) * 0.8f + (streak - 0.5f) * 0.35f - line * 0.55f - pores * 0.12f, 0.0f, 1.0f);
            const size_t i = (static_cast<size_t>(y) * kSize + x) * 3;
            px[i] = Byte(Mix(0.16f, 0.46f, t)), px[i + 1] = Byte(Mix(0.085f, 0.27f, t)), px[i + 2] = Byte(Mix(0.045f, 0.15f, t));
        }
}

// Grille cloth: a tight dark weave, the drivers behind it a shade darker
// (tweeter and mid driver, where they sit on the grille). A torn cloth has a
// ragged hole with frayed threads and a grey scuff round it.
void DrawGrilleCloth(std::vector<uint8_t>& px, bool torn) {
    // Driver outlines in the cloth's uv: centre, radius as a share of the cloth's width and height.
    struct Ring {
        float u, v, ru, rv;
    };
    const Ring rings[2] = {{0.5f, 0.825f, 0.2f, 0.12f}, {0.5f, 0.35f, 0.34f, 0.2f}};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = 1.0f - (y + 0.5f) / kSize;
            const bool warp = ((x / 2) + (y / 2)) % 2 == 0;
            const float thread = warp ? 0.9f + 0.1f * std::sin(y * 3.14159f) : 0.75f + 0.1f * std::sin(x * 3.14159f);
            const float slub = Fbm(u * 60, v * 60, 71, 2);
            float g = 0.15f * thread + (slub - 0.5f) * 0.04f;
            for (const Ring& r : rings) {
                const float du = (u - r.u) / r.ru, dv = (v - r.v) / r.rv, d = std::sqrt(du * du + dv * dv);
                if (d < 1.0f && d > 0.9f) g *= 0.8f;
                else if (d <= 0.9f) g *= 0.9f;
            }
            if (torn) {
                const float du = (u - 0.62f) / 0.22f, dv = (v - 0.42f) / 0.15f;
                const float ragged = std::sqrt(du * du + dv * dv) + (Fbm(u * 14, v * 14, 73, 3) - 0.5f) * 0.9f;
                if (ragged < 1.0f) g = 0.012f;  // the hole: the dark cabinet behind
                else if (ragged < 1.18f) g = 0.22f + Hash(x, y, 79) * 0.12f;  // frayed edge
                else if (ragged < 1.7f) g += 0.06f * (1.7f - ragged);       // scuffed round it
                const float scratch = std::fabs(u - 0.25f - v * 0.2f) < 0.006f && v > 0.55f && v < 0.85f ? 0.12f : 0.0f;
                g += scratch;
            }
            const size_t i = (static_cast<size_t>(y) * kSize + x) * 3;
            px[i] = Byte(g), px[i + 1] = Byte(g), px[i + 2] = Byte(g * 1.08f);
        }
}

// A woofer's cone seen from the front, on a disc's planar uv: paper fibre,
// shaded deeper toward the centre as a cone is, with faint pressed ribs. A
// blown cone has a split running out from the cap and a scorched, sagging patch.
void DrawWooferCone(std::vector<uint8_t>& px, bool torn) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize - 0.5f, v = (y + 0.5f) / kSize - 0.5f;
            const float r = std::sqrt(u * u + v * v) * 2.0f;  // 0 centre, 1 rim
            const float a = std::atan2(v, u);
            const float fibre = Fbm(u * 90 + 7, v * 90 + 3, 83, 3);
            // The light from above-left: the lower-right inner slope catches it, as a bowl does.
            const float slope = 0.5f + 0.5f * std::cos(a + 0.8f);
            float g = 0.3f + r * 0.12f + slope * (1.0f - r) * 0.1f + (fibre - 0.5f) * 0.08f;
            const float rib = std::fabs(std::sin(r * 3.14159f * 6.0f));
            g -= rib > 0.96f ? 0.02f : 0.0f;
            if (torn) {
                const float off = std::fabs(a - 2.2f - 0.12f * std::sin(r * 19.0f));
                const float width = 0.05f + 0.07f * (1.0f - r);
                if (r > 0.28f && r < 0.95f) {
                    if (off < width) g = 0.01f;                       // the split
                    else if (off < width * 1.6f) g = 0.55f + fibre * 0.2f;  // its torn, pale paper edge
                }
                const float du = u + 0.12f, dv = v - 0.16f;
                const float burn = std::sqrt(du * du + dv * dv) / 0.16f + (Fbm(u * 10, v * 10, 89, 3) - 0.5f) * 0.6f;
                if (burn < 1.0f) g = Mix(0.04f, g, burn * burn);
            }
            const size_t i = (static_cast<size_t>(y) * kSize + x) * 3;
            px[i] = Byte(g), px[i + 1] = Byte(g * 1.01f), px[i + 2] = Byte(g * 1.04f);
        }
}

// The rating label on the speaker's back: off-white, a bar-code block and
// lines of small print, no name on it.
void DrawSpeakerLabel(std::vector<uint8_t>& px) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float g = 0.93f;
            const int row = y / 18;
            if (x > 20 && x < 236 && y % 18 > 6 && y % 18 < 12 && row >= 1 && row <= 9) {
                const int word = (x + row * 37) / 26;
                if (Hash(word, row, 97) > 0.25f && (x + row * 37) % 26 < 22) g = 0.35f;
            }
            if (row >= 11 && row <= 13 && x > 20 && x < 150 && Hash(x / 3, 0, 101) > 0.45f) g = 0.12f;
            if (x < 6 || x > kSize - 7 || y < 6 || y > kSize - 7) g = 0.3f;
            const size_t i = (static_cast<size_t>(y) * kSize + x) * 3;
            px[i] = Byte(g), px[i + 1] = Byte(g), px[i + 2] = Byte(g * 0.96f);
        }
}

// A patch of dust on a disc's planar uv: grey-brown fluff with a soft, torn
// edge, fibres and grains, fading out to nothing (alpha) toward the rim.
void DrawDustPatch(std::vector<uint8_t>& px) {
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize - 0.5f, v = (y + 0.5f) / kSize - 0.5f;
            const float r = std::sqrt(u * u + v * v) * 2.0f + (Fbm(u * 6 + 5, v * 6 + 5, 103, 4) - 0.5f) * 0.55f;
            const float body = std::clamp((1.0f - r) * 2.2f, 0.0f, 1.0f);
            const float fluff = Fbm(u * 24, v * 24, 107, 4);
            const float grain = Hash(x, y, 109) > 0.93f ? 0.25f : 0.0f;
            const float fibre = std::fabs(std::sin((u * 0.7f - v) * 60.0f + Fbm(u * 5, v * 5, 113, 2) * 12.0f)) > 0.985f ? 0.2f : 0.0f;
            const float g = 0.55f + (fluff - 0.5f) * 0.35f - grain + fibre;
            const float a = std::clamp(body * (0.55f + fluff * 0.6f) + fibre * body, 0.0f, 1.0f);
            const size_t i = (static_cast<size_t>(y) * kSize + x) * 4;
            px[i] = Byte(g), px[i + 1] = Byte(g * 0.95f), px[i + 2] = Byte(g * 0.86f), px[i + 3] = Byte(a);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_textures OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Textures";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<uint8_t> rust(static_cast<size_t>(kSize) * kSize * 4), metal(static_cast<size_t>(kSize) * kSize * 3);
    const int opaque = DrawRust(rust);
    DrawMetal(metal);
    if (!Write(dir / "Rust.png", 4, rust) || !Write(dir / "BrushedMetal.png", 3, metal)) return 1;
    std::vector<uint8_t> door(static_cast<size_t>(kSize) * kSize * 3), doorGloss(static_cast<size_t>(kSize) * kSize * 4);
    DrawWornDoor(door, doorGloss);
    std::vector<uint8_t> cleanGloss(doorGloss.size()), enamel(door.size());
    const float gloss[4] = {0.3f, 0.3f, 0.3f, 0.95f}, white[3] = {0.95f, 0.95f, 0.94f};
    DrawFlat(cleanGloss, 4, gloss, 0.0f);
    DrawFlat(enamel, 3, white, 0.02f);
    if (!Write(dir / "WornDoor.png", 3, door) || !Write(dir / "WornDoorGloss.png", 4, doorGloss) ||
        !Write(dir / "DoorGloss.png", 4, cleanGloss) || !Write(dir / "DoorEnamel.png", 3, enamel))
        return 1;
    std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
    DrawWalnut(rgb);
    if (!Write(dir / "Walnut.png", 3, rgb)) return 1;
    DrawGrilleCloth(rgb, false);
    if (!Write(dir / "GrilleCloth.png", 3, rgb)) return 1;
    DrawGrilleCloth(rgb, true);
    if (!Write(dir / "GrilleClothTorn.png", 3, rgb)) return 1;
    DrawWooferCone(rgb, false);
    if (!Write(dir / "WooferCone.png", 3, rgb)) return 1;
    DrawWooferCone(rgb, true);
    if (!Write(dir / "WooferConeTorn.png", 3, rgb)) return 1;
    DrawSpeakerLabel(rgb);
    if (!Write(dir / "SpeakerLabel.png", 3, rgb)) return 1;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4);
    DrawDustPatch(rgba);
    if (!Write(dir / "DustPatch.png", 4, rgba)) return 1;
    std::printf("gen_textures: Rust.png has %d rust texels\n", opaque);
    return 0;
}
