// Draws the interface sprites into one atlas at build time: rounded panels
// and buttons (nine-sliced), bars, coin, key, lock, tick, arrows, a hand,
// part icons, appliance silhouettes and particle dots. Writes <out>/Sprites/UI.png and its index
// <out>/Sprites/UI.json (rectangles from the bottom-left, borders l, b, r, t).
//
//   gen_sprites OUT_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
// Side of the square atlas in texels. Pack, the pixel buffer and the sizes in the index all follow
// it, so it can be changed here alone.
constexpr int kAtlas = 1024;
constexpr float kPi = 3.14159265f;

// Channels run from 0 to 1, and colour is not multiplied by alpha; Paint and the edge copies in
// main both count on that.
struct Rgba {
    float r, g, b, a;
};
// Blends all four channels, alpha included. t is not clamped, so callers keep it between 0 and 1,
// mostly by dividing y by the canvas height.
Rgba Mix(Rgba a, Rgba b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
const Rgba kWhite{1, 1, 1, 1}, kGold{1.0f, 0.78f, 0.18f, 1}, kGoldDark{0.85f, 0.55f, 0.08f, 1}, kGoldLight{1, 0.93f, 0.55f, 1};
const Rgba kGrey{0.55f, 0.58f, 0.62f, 1}, kGreyDark{0.32f, 0.34f, 0.38f, 1}, kGreen{0.25f, 0.78f, 0.35f, 1};
const Rgba kSkin{1.0f, 0.84f, 0.70f, 1}, kSkinDark{0.85f, 0.62f, 0.48f, 1}, kBrown{0.62f, 0.33f, 0.15f, 1};
const Rgba kBlue{0.30f, 0.62f, 0.95f, 1}, kRed{0.92f, 0.30f, 0.28f, 1};

// Signed distances in pixels (negative inside).
float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
// hw and hh are half sizes that already include the rounded corner. The box is shrunk by r,
// measured, then grown by r again. At the centre of a box with half size 31 and radius 20, q is
// -11 and the result -31, the true depth.
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A thick line with round ends: h is the nearest point along the line, held between its two ends,
// and r is half the thickness. The ends must differ, or the division is zero by zero.
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Inside when on the same side of all edges; distance to the nearest edge otherwise.
    auto edge = [&](float x0, float y0, float x1, float y1) {
        // Signed distance to the endless line through an edge, not to the edge itself. Growing the
        // triangle by subtracting a number therefore moves each side outwards and keeps the
        // corners pointed.
        float ex = x1 - x0, ey = y1 - y0, len = std::hypot(ex, ey);
        return ((x - x0) * ey - (y - y0) * ex) / len;
    };
    float d0 = edge(ax, ay, bx, by), d1 = edge(bx, by, cx, cy), d2 = edge(cx, cy, ax, ay);
    // The cross product tells which way the corners run. For the clockwise case the signs are
    // flipped, so callers may list corners in either order.
    bool ccw = ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) > 0;
    if (ccw) return std::max({d0, d1, d2});
    return std::max({-d0, -d1, -d2});
}
// The smaller distance wins, so a point is inside when it is inside either shape.
float Union(float a, float b) { return std::min(a, b); }
// Keeps what is inside a and outside b. In the same style, std::abs(shape) - n turns an outline
// into a band 2n wide; the drawings below use both a lot.
float Subtract(float a, float b) { return std::max(a, -b); }

// A sprite being drawn: y up, (0, 0) at the bottom-left.
struct Canvas {
    // Pixels are stored row by row from the bottom, at y * w + x. Only main turns the rows over
    // for the PNG.
    int w, h;
    std::vector<Rgba> px;
    // Starts as fully clear white. Clear pixels that are never painted keep a white colour, so
    // blending with them at an edge does not darken it.
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), Rgba{1, 1, 1, 0}) {}
    // Paints a shape with an anti-aliased edge; colour may vary across the sprite.
    void Paint(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& color) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at the pixel's centre, so a shape centred on half the canvas size comes
                // out symmetric.
                float fx = x + 0.5f, fy = y + 0.5f;
                // Turns distance into coverage over one pixel: -0.5 or deeper is full, 0 is half,
                // 0.5 and beyond is nothing. Distances must be in canvas pixels, which is why
                // scaled shapes divide their result back.
                float cover = std::clamp(0.5f - sdf(fx, fy), 0.0f, 1.0f);
                if (cover <= 0) continue;
                Rgba c = color(fx, fy);
                Rgba& d = px[static_cast<size_t>(y * w + x)];
                float a = c.a * cover;
                // Lays the new colour over the old one. Half-covering paint on an opaque pixel
                // gives alpha 0.5 + 1 * 0.5 = 1 and the average of the two colours.
                float outA = a + d.a * (1 - a);
                if (outA <= 0) continue;
                // Dividing by the new alpha gets back to unmultiplied colour. The right side is
                // built in full before d changes, so each channel still reads the old alpha.
                d = {(c.r * a + d.r * d.a * (1 - a)) / outA, (c.g * a + d.g * d.a * (1 - a)) / outA,
                     (c.b * a + d.b * d.a * (1 - a)) / outA, outA};
            }
    }
    // The one-colour form, which hands a constant colour function to the general one.
    void Paint(const std::function<float(float, float)>& sdf, Rgba c) {
        Paint(sdf, [c](float, float) { return c; });
    }
};

// A finished sprite with its place in the atlas. x and y are the bottom-left of its pixels and
// mean nothing until Pack has set them; a border of zeros marks a sprite that is not sliced.
struct Entry {
    std::string name;
    Canvas canvas;
    int border[4];  // l, b, r, t
    int x = 0, y = 0;
};

// Builds the sprites in memory only. Their order here is the order in the index, while Pack
// chooses their places.
std::vector<Entry> Draw() {
    std::vector<Entry> out;
    // Takes the canvas by move, so a canvas must be finished before it is added and not touched
    // afterwards.
    auto add = [&](std::string name, Canvas c, int l = 0, int b = 0, int r = 0, int t = 0) {
        out.push_back({std::move(name), std::move(c), {l, b, r, t}});
    };
    {  // White rounded panel, tinted by the image colour.
        Canvas c(64, 64);
        // Half size 31 in a 64 canvas leaves one clear pixel around the shape for its soft edge.
        // The rounded corner ends 21 pixels in, so the 24-pixel border keeps it whole and only
        // straight parts stretch.
        c.Paint([](float x, float y) { return RoundBox(x, y, 32, 32, 31, 31, 20); }, kWhite);
        add("Panel", std::move(c), 24, 24, 24, 24);
    }
    {  // Button: rounded, lighter at the top, with a darker lip at the bottom.
        Canvas c(96, 96);
        // This grey box spans y 2 to 90 and the lighter one after it 8 to 92, so 6 pixels of grey
        // stay visible as the lip. Painting them the other way round would hide it.
        c.Paint([](float x, float y) { return RoundBox(x, y, 48, 46, 46, 44, 30); }, Rgba{0.72f, 0.72f, 0.72f, 1});
        c.Paint([](float x, float y) { return RoundBox(x, y, 48, 50, 46, 42, 28); },
                [](float, float y) { return Mix(Rgba{0.86f, 0.86f, 0.86f, 1}, kWhite, y / 96.0f); });
        add("Button", std::move(c), 36, 36, 36, 36);
    }
    {  // Progress bar track and fill: pill shapes.
        Canvas back(64, 32), fill(64, 32);
        // A radius equal to the half height gives fully round ends. The side borders of 16 hold
        // the clear pixel and the 15-pixel arc. Track and fill share the same outline so one lies
        // exactly on the other.
        back.Paint([](float x, float y) { return RoundBox(x, y, 32, 16, 31, 15, 15); }, Rgba{0, 0, 0, 0.45f});
        fill.Paint([](float x, float y) { return RoundBox(x, y, 32, 16, 31, 15, 15); },
                   [](float, float y) { return Mix(Rgba{0.85f, 0.85f, 0.85f, 1}, kWhite, y / 32.0f); });
        add("BarBack", std::move(back), 16, 15, 16, 15);
        add("BarFill", std::move(fill), 16, 15, 16, 15);
    }
    {
        Canvas c(64, 64);
        c.Paint([](float x, float y) { return Circle(x, y, 32, 32, 31); }, kWhite);
        add("Circle", std::move(c));
    }
    {  // Coin: rim, face, inner ring and a bar.
        Canvas c(96, 96);
        // The same lip as on the button: the dark disc starts at y 2, the face at y 8.
        c.Paint([](float x, float y) { return Circle(x, y, 48, 46, 44); }, kGoldDark);
        c.Paint([](float x, float y) { return Circle(x, y, 48, 50, 42); },
                [](float, float y) { return Mix(kGold, kGoldLight, y / 96.0f); });
        // A ring around radius 30, from 27 to 33.
        c.Paint([](float x, float y) { return std::abs(Circle(x, y, 48, 50, 30)) - 3; }, kGoldDark);
        c.Paint([](float x, float y) { return RoundBox(x, y, 48, 50, 6, 18, 4); }, kGoldDark);
        add("Coin", std::move(c));
    }
    {  // Key: ring head, shaft, two teeth.
        Canvas c(96, 96);
        // Captures nothing and depends only on the point, so the same shape can paint both the
        // bright and the spent key. Both canvases have one size, and the two sprites line up.
        auto key = [](float x, float y) {
            float head = Subtract(Circle(x, y, 28, 64, 22), Circle(x, y, 28, 64, 10));
            float shaft = RoundBox(x, y, 58, 40, 8, 30, 4);
            shaft = Segment(x, y, 40, 52, 80, 16, 7);
            float tooth1 = Segment(x, y, 66, 30, 76, 40, 5), tooth2 = Segment(x, y, 74, 22, 84, 32, 5);
            return Union(Union(head, shaft), Union(tooth1, tooth2));
        };
        c.Paint(key, [](float, float y) { return Mix(kGoldDark, kGold, y / 96.0f); });
        add("Key", std::move(c));
        // A spent key: the same key as a dim slate silhouette.
        Canvas spent(96, 96);
        // One flat, partly clear colour in place of the gold gradient.
        spent.Paint(key, Rgba{0.30f, 0.30f, 0.42f, 0.75f});
        add("KeySpent", std::move(spent));
    }
    {  // Lock: shackle and body with a keyhole.
        Canvas c(96, 96);
        // A ring from radius 16 to 28 with everything below y 56 cut away, which leaves an arch.
        // The body is painted next and reaches y 60, so it covers the arch's cut ends.
        c.Paint([](float x, float y) { return Subtract(std::abs(Circle(x, y, 48, 56, 22)) - 6, RoundBox(x, y, 48, 30, 40, 26, 0)); },
                kGrey);
        c.Paint([](float x, float y) {
            float body = RoundBox(x, y, 48, 32, 34, 28, 8);
            float hole = Union(Circle(x, y, 48, 38, 7), RoundBox(x, y, 48, 26, 3, 10, 2));
            // The keyhole is cut out of the shape, not painted on, so whatever lies behind the
            // sprite shows through it.
            return Subtract(body, hole);
        },
                [](float, float y) { return Mix(kGoldDark, kGold, y / 64.0f); });
        add("Lock", std::move(c));
    }
    {
        Canvas c(96, 96);
        c.Paint([](float x, float y) { return Union(Segment(x, y, 18, 50, 40, 26, 9), Segment(x, y, 40, 26, 80, 72, 9)); }, kGreen);
        add("Tick", std::move(c));
    }
    {
        Canvas c(96, 96);
        c.Paint([](float x, float y) { return Union(Segment(x, y, 24, 24, 72, 72, 9), Segment(x, y, 24, 72, 72, 24, 9)); }, kRed);
        add("Cross", std::move(c));
    }
    // Arrows: one drawing, four turns.
    for (int dir = 0; dir < 4; ++dir) {
        // The order must match dir, which counts quarter turns counter-clockwise from right.
        static const char* names[4] = {"ArrowRight", "ArrowUp", "ArrowLeft", "ArrowDown"};
        Canvas c(96, 96);
        float ang = dir * kPi / 2;
        // Turns the sampled point backwards, which turns the drawing forwards. For dir 1, the
        // point (48, 88) above the centre maps to (88, 48), the tip of the right-pointing arrow,
        // so that arrow points up. dx and dy are taken first because x is overwritten before y is
        // worked out.
        auto rot = [ang](float& x, float& y) {
            float dx = x - 48, dy = y - 48;
            x = 48 + dx * std::cos(-ang) - dy * std::sin(-ang);
            y = 48 + dx * std::sin(-ang) + dy * std::cos(-ang);
        };
        c.Paint([rot](float x, float y) {
            rot(x, y);
            // The shaft runs to x 60 and the head starts near 50, so they overlap and leave no
            // seam.
            return Union(RoundBox(x, y, 36, 48, 24, 10, 4), Triangle(x, y, 52, 80, 52, 16, 88, 48) - 2);
        },
                kWhite);
        add(names[dir], std::move(c));
    }
    {  // Pointing hand: palm, index finger up, thumb.
        Canvas c(128, 128);
        auto hand = [](float x, float y) {
            // The parts are joined as one shape, so the outline goes around the whole hand and no
            // lines show where fingers meet the palm.
            float palm = RoundBox(x, y, 66, 40, 30, 30, 16);
            float finger = Segment(x, y, 54, 60, 54, 116, 11);
            float thumb = Segment(x, y, 38, 44, 20, 66, 10);
            float knuckles = Union(Segment(x, y, 70, 66, 70, 74, 10), Segment(x, y, 88, 62, 88, 68, 9));
            return Union(Union(palm, finger), Union(thumb, knuckles));
        };
        // The same shape grown by 3 pixels and painted first becomes a dark outline; the skin
        // colour then covers all but its rim.
        c.Paint([hand](float x, float y) { return hand(x, y) - 3; }, kSkinDark);
        c.Paint(hand, kSkin);
        add("Hand", std::move(c));
    }
    {  // Tutorial arrow: yellow with a dark rim so it reads on any part, pointing up.
        Canvas c(96, 120);
        auto arrow = [](float x, float y) {
            return Union(RoundBox(x, y, 48, 38, 15, 30, 5), Triangle(x, y, 10, 62, 86, 62, 48, 112) - 3);
        };
        // Grown by 5 pixels and slightly see-through, painted before the arrow so that only the
        // rim stays visible.
        c.Paint([arrow](float x, float y) { return arrow(x, y) - 5; }, Rgba{0.16f, 0.12f, 0.05f, 0.85f});
        c.Paint(arrow, [](float, float y) { return Mix(kGoldDark, Rgba{1.0f, 0.92f, 0.3f, 1}, y / 120.0f); });
        add("GuideArrow", std::move(c));
    }
    {  // Ripple ring for the tapping hand.
        Canvas c(64, 64);
        // A ring 8 pixels wide, from radius 23 to 31, just inside the canvas.
        c.Paint([](float x, float y) { return std::abs(Circle(x, y, 32, 32, 27)) - 4; }, kWhite);
        add("Ring", std::move(c));
    }
    {  // Soft dot and star for particles.
        Canvas glow(64, 64), star(64, 64);
        glow.Paint([](float x, float y) { return Circle(x, y, 32, 32, 31); }, [](float x, float y) {
            float t = std::clamp(std::hypot(x - 32, y - 32) / 31.0f, 0.0f, 1.0f);
            // Alpha falls with the square of the distance to the rim: halfway out it is 0.25, so
            // the dot has a bright core and no visible edge.
            return Rgba{1, 1, 1, (1 - t) * (1 - t)};
        });
        star.Paint([](float x, float y) {
            float a = std::atan2(y - 32, x - 32), r = std::hypot(x - 32, y - 32);
            // Folds the circle into five equal sectors, with k at 1 in the middle of each. Adding
            // 2.5 pi keeps the angle positive, since fmod keeps the sign, and places a point
            // straight up: 90 + 450 = 540 degrees leaves 36 of 72, a sector's middle.
            float k = std::cos(std::fmod(a + kPi * 2.5f, 2 * kPi / 5) - kPi / 5);
            // The star's radius at this angle: 30 at a point, and about 15 between two, where k is
            // 0.81 and its eighth power 0.18. A higher power makes the points thinner.
            return r - (12 + 18 * std::pow(std::max(k, 0.0f), 8.0f));
        },
                   kWhite);
        add("Glow", std::move(glow));
        add("Star", std::move(star));
    }
    {  // Light rays behind rewards: twelve soft wedges fading outwards.
        Canvas c(160, 160);
        c.Paint([](float x, float y) { return Circle(x, y, 80, 80, 79); }, [](float x, float y) {
            float a = std::atan2(y - 80, x - 80), r = std::hypot(x - 80, y - 80) / 79.0f;
            // cos(12a) is above zero in twelve bands of 15 degrees with equal gaps between them;
            // the power softens their sides.
            float wedge = std::pow(std::max(std::cos(a * 12), 0.0f), 1.5f);
            // Fades out towards the rim and also in from the centre over the first quarter of the
            // radius, so the wedges do not meet in a hard spot.
            float fade = std::clamp(1 - r, 0.0f, 1.0f) * std::clamp(r * 4, 0.0f, 1.0f);
            return Rgba{1, 1, 1, wedge * fade};
        });
        add("Rays", std::move(c));
    }
    // Part icons, on a round badge.
    auto icon = [&](const char* name, const std::function<void(Canvas&)>& body) {
        Canvas c(96, 96);
        c.Paint([](float x, float y) { return Circle(x, y, 48, 48, 45); }, kWhite);
        c.Paint([](float x, float y) { return std::abs(Circle(x, y, 48, 48, 43)) - 2; }, kGreyDark);
        body(c);
        add(name, std::move(c));
    };
    icon("Icon_Screw", [](Canvas& c) {
        c.Paint([](float x, float y) { return Circle(x, y, 48, 48, 28); }, kGrey);
        c.Paint([](float x, float y) { return Union(RoundBox(x, y, 48, 48, 18, 4, 2), RoundBox(x, y, 48, 48, 4, 18, 2)); }, kGreyDark);
    });
    icon("Icon_Dust", [](Canvas& c) {
        c.Paint([](float x, float y) {
            return Union(Union(Circle(x, y, 36, 44, 14), Circle(x, y, 56, 50, 18)), Union(Circle(x, y, 66, 40, 12), RoundBox(x, y, 50, 38, 22, 8, 8)));
        },
                Rgba{0.6f, 0.55f, 0.5f, 1});
    });
    icon("Icon_Rust", [](Canvas& c) {
        c.Paint([](float x, float y) {
            float a = std::atan2(y - 48, x - 48);
            // The radius wavers between 16 and 32. The multiples of the angle are whole numbers,
            // so the outline meets itself where atan2 jumps from pi to -pi.
            return std::hypot(x - 48, y - 48) - (24 + 5 * std::sin(a * 5) + 3 * std::cos(a * 3));
        },
                kBrown);
    });
    icon("Icon_Dent", [](Canvas& c) {
        c.Paint([](float x, float y) { return RoundBox(x, y, 48, 40, 26, 16, 4); }, kBlue);
        // The box reaches up to y 56 and this white disc down to 48, so it bites a dent 8 pixels
        // deep into the top edge.
        c.Paint([](float x, float y) { return Circle(x, y, 48, 64, 16); }, kWhite);
    });
    icon("Icon_Paint", [](Canvas& c) {
        // A disc with a triangle standing in it, which together make a drop.
        c.Paint([](float x, float y) { return Union(Circle(x, y, 48, 40, 18), Triangle(x, y, 32, 46, 64, 46, 48, 76)); }, kRed);
    });
    icon("Icon_Polish", [](Canvas& c) {
        c.Paint([](float x, float y) { return Circle(x, y, 48, 48, 24); }, kGrey);
        c.Paint([](float x, float y) { return Segment(x, y, 38, 58, 46, 50, 4); }, kWhite);
    });
    icon("Icon_Film", [](Canvas& c) {
        // The top right corner is cut off here, and the lighter triangle after it is the corner
        // folded over.
        c.Paint([](float x, float y) { return Subtract(RoundBox(x, y, 48, 48, 22, 22, 3), Triangle(x, y, 56, 72, 72, 72, 72, 56)); }, kBlue);
        c.Paint([](float x, float y) { return Triangle(x, y, 56, 70, 56, 56, 70, 56); }, Rgba{0.7f, 0.85f, 1, 1});
    });
    icon("Icon_Sticker", [](Canvas& c) {
        c.Paint([](float x, float y) {
            float a = std::atan2(y - 48, x - 48), r = std::hypot(x - 48, y - 48);
            // The same five-sector fold as the Star sprite; the lower power below gives fatter
            // points.
            float k = std::cos(std::fmod(a + kPi * 2.5f, 2 * kPi / 5) - kPi / 5);
            return r - (12 + 16 * std::pow(std::max(k, 0.0f), 6.0f));
        },
                kGold);
    });
    icon("Icon_Button", [](Canvas& c) {
        c.Paint([](float x, float y) { return RoundBox(x, y, 48, 48, 24, 24, 6); }, kGreyDark);
        c.Paint([](float x, float y) { return Circle(x, y, 48, 48, 13); }, kRed);
    });
    icon("Icon_Wire", [](Canvas& c) {
        c.Paint([](float x, float y) { return std::abs(Circle(x, y, 40, 40, 16)) - 4; }, kRed);
        c.Paint([](float x, float y) { return RoundBox(x, y, 62, 62, 10, 10, 3); }, kGreyDark);
    });
    icon("Icon_Replace", [](Canvas& c) {
        c.Paint([](float x, float y) {
            float a = std::atan2(y - 48, x - 48);
            // cos(8a) is positive in eight bands, and there the radius steps from 22 to 27, which
            // makes eight square teeth.
            float gear = std::hypot(x - 48, y - 48) - (22 + 5 * (std::cos(a * 8) > 0 ? 1.0f : 0.0f));
            return Subtract(gear, Circle(x, y, 48, 48, 8));
        },
                kGrey);
    });
    {  // Part icon slots of the in-level icon row: waiting, worked, done.
        // Three sizes, each with the disc filling its canvas but for one pixel. The worked slot's
        // white face is 78 pixels across, room for the 72-pixel Enable icons; the waiting slot's
        // inner disc is 72 across, for the 56-pixel Disable ones.
        Canvas wait(84, 84), curr(104, 104), done(64, 64);
        wait.Paint([](float x, float y) { return Circle(x, y, 42, 42, 41); }, Rgba{1, 1, 1, 0.9f});
        wait.Paint([](float x, float y) { return Circle(x, y, 42, 42, 36); },
                   [](float, float y) { return Mix(Rgba{0.78f, 0.81f, 0.86f, 1}, Rgba{0.88f, 0.9f, 0.94f, 1}, y / 84.0f); });
        // From outside in: a faint halo from radius 51, a gold band from 46 to 39, then the white
        // face. Each disc covers the middle of the one before, so the order matters.
        curr.Paint([](float x, float y) { return Circle(x, y, 52, 52, 51); }, Rgba{1.0f, 0.86f, 0.35f, 0.45f});
        curr.Paint([](float x, float y) { return Circle(x, y, 52, 52, 46); },
                   [](float, float y) { return Mix(kGoldDark, kGold, y / 104.0f); });
        curr.Paint([](float x, float y) { return Circle(x, y, 52, 52, 39); }, kWhite);
        done.Paint([](float x, float y) { return Circle(x, y, 32, 32, 31); }, kWhite);
        done.Paint([](float x, float y) { return Circle(x, y, 32, 32, 27); },
                   [](float, float y) { return Mix(Rgba{0.14f, 0.6f, 0.25f, 1}, kGreen, y / 64.0f); });
        // The tick is painted last, in white, on the green disc.
        done.Paint([](float x, float y) { return Union(Segment(x, y, 19, 33, 28, 23, 4), Segment(x, y, 28, 23, 45, 42, 4)); }, kWhite);
        add("PartSlotWaiting", std::move(wait));
        add("PartSlotActive", std::move(curr));
        add("PartSlotDone", std::move(done));
    }
    {  // Pill for trays: round ends stretch along the middle.
        Canvas c(120, 120);
        // A plain circle. The 59-pixel borders leave only two rows and columns in the middle to
        // stretch, so the quarter circles at the ends keep their shape.
        c.Paint([](float x, float y) { return Circle(x, y, 60, 60, 59); }, kWhite);
        add("Pill", std::move(c), 59, 59, 59, 59);
    }
    {  // Shelf slot frame: a sunken rounded tile.
        Canvas c(128, 128);
        // The dark tile spans y 2 to 126 and the light one 8 to 118, which leaves 6 pixels of dark
        // below but 8 above. The heavier top edge reads as a shadow and makes the slot look
        // sunken.
        c.Paint([](float x, float y) { return RoundBox(x, y, 64, 64, 62, 62, 22); }, Rgba{0.2f, 0.26f, 0.36f, 0.55f});
        c.Paint([](float x, float y) { return RoundBox(x, y, 64, 63, 56, 55, 17); },
                [](float, float y) { return Mix(Rgba{0.83f, 0.87f, 0.93f, 1}, Rgba{0.95f, 0.97f, 1, 1}, y / 128.0f); });
        add("ShelfSlot", std::move(c), 30, 30, 30, 30);
    }
    {  // Trash bin on a round badge: lid with a handle, ribbed body.
        Canvas c(128, 128);
        c.Paint([](float x, float y) { return Circle(x, y, 64, 64, 62); }, Rgba{0.12f, 0.16f, 0.24f, 0.55f});
        auto body = [](float x, float y) {
            // Half the width grows from 24 at y 26 to 30 at y 84, the bottom and top of the body
            // before it is grown by 3 pixels.
            float half = 24 + (y - 26) / 58.0f * 6;  // wider at the top
            return std::max(std::abs(x - 64) - half, std::abs(y - 55) - 29) - 3;
        };
        c.Paint(body, [](float x, float) { return Mix(Rgba{0.42f, 0.56f, 0.66f, 1}, Rgba{0.62f, 0.76f, 0.84f, 1}, x / 128.0f); });
        // The outer ribs lean outwards by about 1.4 pixels at the top, to go with the widening
        // sides, while the middle one stays upright.
        for (float rx : {52.0f, 64.0f, 76.0f})
            c.Paint([rx](float x, float y) { return Segment(x, y, rx, 36, rx + (rx - 64) * 0.12f, 76, 3); }, Rgba{0.28f, 0.38f, 0.46f, 1});
        c.Paint([](float x, float y) { return RoundBox(x, y, 64, 92, 38, 6, 4); }, Rgba{0.3f, 0.42f, 0.5f, 1});
        // The handle is a rounded box with a smaller one cut out, so its middle is clear. Its foot
        // reaches into the lid, which ends at y 98.
        c.Paint([](float x, float y) { return Subtract(RoundBox(x, y, 64, 102, 12, 7, 5), RoundBox(x, y, 64, 99, 6, 4, 2)); },
                Rgba{0.3f, 0.42f, 0.5f, 1});
        add("TrashBin", std::move(c));
    }
    // Part kinds of the icon row, drawn on a 96 grid: a coloured one while
    // worked and a smaller grey one while waiting.
    using Shape = std::function<float(float, float)>;
    // One painted shape of a part icon. Layers are painted in list order, so later ones cover
    // earlier ones.
    struct Layer {
        Shape sdf;
        Rgba color;
    };
    // Draws the same layers twice, at 72 pixels in colour and at 56 in grey, and adds both. The
    // name goes into the index as Icon_<name>_Enable and Icon_<name>_Disable, so a changed name
    // changes both keys.
    auto kind = [&](const std::string& name, std::vector<Layer> layers) {
        auto draw = [&](int size, bool enable) {
            Canvas c(size, size);
            // Grid units per pixel: 1.33 at 72 pixels and 1.71 at 56.
            const float k = 96.0f / static_cast<float>(size);
            for (const Layer& l : layers) {
                Rgba col = l.color;
                if (!enable) {
                    // Weighs the channels by how bright the eye sees them, so that layers of
                    // different colours stay apart once grey.
                    float lum = 0.3f * col.r + 0.59f * col.g + 0.11f * col.b;
                    // Squeezes brightness into 0.3 to 0.62: white becomes 0.62 and black 0.3. The
                    // small additions to green and blue then give a cool tint.
                    float g = 0.3f + lum * 0.32f;
                    col = {g, g + 0.02f, g + 0.05f, col.a};
                }
                Shape sdf = l.sdf;
                // Scales the point up to the 96 grid and the distance back down to pixels. At 72,
                // pixel 36 reads grid 48, the centre, and 4 grid units count as 3 pixels. Without
                // the division the soft edge would become narrower than a pixel.
                c.Paint([sdf, k](float x, float y) { return sdf(x * k, y * k) / k; }, col);
            }
            return c;
        };
        add("Icon_" + name + "_Enable", draw(72, true));
        add("Icon_" + name + "_Disable", draw(56, false));
    };
    // Colours shared by the part kinds; the grey versions are worked out from them, so they need
    // no palette of their own.
    const Rgba kOrange{0.98f, 0.55f, 0.15f, 1}, kTeal{0.15f, 0.68f, 0.7f, 1}, kPurple{0.56f, 0.35f, 0.82f, 1};
    const Rgba kSteel{0.62f, 0.66f, 0.72f, 1}, kDark{0.22f, 0.25f, 0.3f, 1}, kWood{0.78f, 0.52f, 0.26f, 1};
    kind("microwaveHandle", {{[](float x, float y) { return RoundBox(x, y, 48, 48, 9, 34, 8); }, kSteel},
                             {[](float x, float y) { return Union(RoundBox(x, y, 36, 20, 10, 6, 3), RoundBox(x, y, 36, 76, 10, 6, 3)); }, kDark}});
    kind("repairShape", {{[](float x, float y) { return Segment(x, y, 30, 18, 56, 56, 6); }, kWood},
                         {[](float x, float y) { return RoundBox(x, y, 60, 64, 26, 11, 4); }, kSteel}});
    kind("washMachineCap", {{[](float x, float y) { return Circle(x, y, 48, 48, 34); }, kSteel},
                            {[](float x, float y) { return Circle(x, y, 48, 48, 24); }, kBlue},
                            {[](float x, float y) { return RoundBox(x, y, 76, 48, 6, 14, 3); }, kDark}});
    kind("removeRust", {{[](float x, float y) {
                            float a = std::atan2(y - 48, x - 48);
                            return std::hypot(x - 48, y - 48) - (28 + 6 * std::sin(a * 5) + 3 * std::cos(a * 3));
                        },
                         kBrown},
                        {[](float x, float y) { return Circle(x, y, 40, 56, 7); }, kOrange}});
    auto blades = [](float x, float y) {
        float a = std::atan2(y - 48, x - 48), r = std::hypot(x - 48, y - 48);
        // The fold again, now into three sectors of 120 degrees, with blades centred at 60, 180
        // and 300 degrees. Adding 4 pi keeps the angle positive for fmod.
        float k = std::cos(std::fmod(a + kPi * 4, 2 * kPi / 3) - kPi / 3);
        // The blade radius runs from 22 between blades to 34 at their middle, which stays inside
        // the surrounding ring's inner edge at 40 - 8 = 32 only in part: the ring is painted
        // first, so the tips lie over it.
        return std::max(r - (10 + 24 * std::max(k, 0.0f)), r - 34);
    };
    kind("windWindow", {{[](float x, float y) { return std::abs(Circle(x, y, 48, 48, 36)) - 4; }, kDark},
                        {blades, kTeal},
                        {[](float x, float y) { return Circle(x, y, 48, 48, 7); }, kDark}});
    kind("resistor", {{[](float x, float y) { return Segment(x, y, 10, 48, 86, 48, 3); }, kSteel},
                      {[](float x, float y) { return RoundBox(x, y, 48, 48, 24, 12, 8); }, Rgba{0.85f, 0.72f, 0.5f, 1}},
                      {[](float x, float y) { return Union(RoundBox(x, y, 38, 48, 3, 12, 0), RoundBox(x, y, 52, 48, 3, 12, 0)); }, kRed},
                      {[](float x, float y) { return RoundBox(x, y, 62, 48, 3, 12, 0); }, kGold}});
    kind("washMachingRoller", {{[](float x, float y) { return Circle(x, y, 48, 48, 36); }, kSteel},
                               {[](float x, float y) {
                                    // Starts larger than any distance on the grid, so the first
                                    // hole always replaces it; the loop then keeps the nearest of
                                    // six holes set 60 degrees apart.
                                    float d = 1e9f;
                                    for (int i = 0; i < 6; ++i) {
                                        float a = i * kPi / 3;
                                        d = std::min(d, Circle(x, y, 48 + 20 * std::cos(a), 48 + 20 * std::sin(a), 5));
                                    }
                                    return Union(d, Circle(x, y, 48, 48, 6));
                                },
                                kDark}});
    kind("buttonClamp", {{[](float x, float y) { return RoundBox(x, y, 48, 48, 30, 30, 8); }, kDark},
                         {[](float x, float y) { return Circle(x, y, 48, 48, 17); }, kRed}});
    kind("controller", {{[](float x, float y) { return RoundBox(x, y, 48, 48, 36, 24, 6); }, kDark},
                        {[](float x, float y) { return Union(Circle(x, y, 32, 48, 9), Circle(x, y, 56, 48, 6)); }, kTeal},
                        {[](float x, float y) { return Circle(x, y, 72, 48, 6); }, kRed}});
    kind("soundOutside", {{[](float x, float y) { return RoundBox(x, y, 48, 48, 30, 36, 8); }, kDark},
                          {[](float x, float y) { return std::abs(Circle(x, y, 48, 40, 16)) - 3; }, kSteel},
                          {[](float x, float y) { return Circle(x, y, 48, 72, 5); }, kSteel}});
    kind("connect", {{[](float x, float y) { return Segment(x, y, 16, 30, 44, 52, 5); }, kRed},
                     {[](float x, float y) { return RoundBox(x, y, 58, 60, 14, 12, 4); }, kDark},
                     {[](float x, float y) { return Union(Segment(x, y, 70, 66, 84, 76, 3), Segment(x, y, 72, 54, 86, 64, 3)); }, kGold}});
    kind("polishing", {{[](float x, float y) { return Circle(x, y, 44, 44, 26); }, kSteel},
                       {[](float x, float y) { return Segment(x, y, 34, 54, 44, 44, 4); }, kWhite},
                       {[](float x, float y) {
                            float a = std::atan2(y - 72, x - 72), r = std::hypot(x - 72, y - 72);
                            // A four-pointed sparkle: the radius is 14 along the axes and 3 on the
                            // diagonals. The absolute value is what turns the two peaks of cos(2a)
                            // into four.
                            return r - (3 + 11 * std::pow(std::abs(std::cos(a * 2)), 8.0f));
                        },
                        kGold}});
    kind("painter", {{[](float x, float y) { return Segment(x, y, 48, 16, 48, 44, 5); }, kWood},
                     {[](float x, float y) { return RoundBox(x, y, 48, 64, 30, 16, 6); }, kRed},
                     {[](float x, float y) { return RoundBox(x, y, 48, 46, 8, 4, 2); }, kSteel}});
    kind("screenFilm", {{[](float x, float y) { return Subtract(RoundBox(x, y, 48, 48, 30, 30, 4), Triangle(x, y, 58, 78, 78, 78, 78, 58)); }, kBlue},
                        {[](float x, float y) { return Triangle(x, y, 58, 76, 58, 58, 76, 58); }, Rgba{0.75f, 0.88f, 1, 1}}});
    // A box turned to lie along the diagonal, for the brush.
    auto diagonalBox = [](float x, float y, float c, float along, float across, float r) {
        // Turns the point by 45 degrees around (c, c), so rx runs along the diagonal and ry across
        // it. The factor is one over the square root of two, which keeps lengths true; along and
        // across are half sizes.
        float rx = ((x - c) + (y - c)) * 0.7071f, ry = ((y - c) - (x - c)) * 0.7071f;
        return RoundBox(rx, ry, 0, 0, along, across, r);
    };
    // Handle, collar, head and bristle lines are all placed on the same diagonal, from the bottom
    // left up, and painted in that order so each covers the end of the one before.
    kind("brush", {{[](float x, float y) { return Segment(x, y, 18, 18, 50, 50, 6); }, kWood},
                   {[diagonalBox](float x, float y) { return diagonalBox(x, y, 55, 5, 14, 2); }, kSteel},
                   {[diagonalBox](float x, float y) { return diagonalBox(x, y, 69, 14, 16, 5); }, kGold},
                   {[](float x, float y) { return Union(Segment(x, y, 66, 74, 73, 81, 1.5f), Segment(x, y, 74, 66, 81, 73, 1.5f)); },
                    kGoldDark}});
    kind("usb", {{[](float x, float y) { return RoundBox(x, y, 48, 36, 14, 22, 4); }, kDark},
                 {[](float x, float y) { return RoundBox(x, y, 48, 68, 11, 12, 1); }, kSteel},
                 {[](float x, float y) { return Union(RoundBox(x, y, 43, 72, 2, 3, 0), RoundBox(x, y, 53, 72, 2, 3, 0)); }, kDark}});
    kind("microwaveController", {{[](float x, float y) { return RoundBox(x, y, 48, 48, 22, 36, 5); }, kDark},
                                 {[](float x, float y) { return RoundBox(x, y, 48, 70, 15, 7, 2); }, kTeal},
                                 {[](float x, float y) { return Circle(x, y, 48, 44, 10); }, kSteel},
                                 {[](float x, float y) { return Union(Circle(x, y, 40, 22, 4), Circle(x, y, 56, 22, 4)); }, kOrange}});
    kind("rotateButton", {{[](float x, float y) { return Circle(x, y, 48, 48, 22); }, kDark},
                          {[](float x, float y) { return RoundBox(x, y, 48, 58, 3, 10, 2); }, kWhite},
                          {[](float x, float y) {
                               float a = std::atan2(y - 48, x - 48);
                               // Angles below -0.3 are reported as far outside, which removes the
                               // lower part of the ring and leaves an arc. The small triangle
                               // painted next covers the cut at the right end and turns it into an
                               // arrow.
                               return a < -0.3f ? 1e3f : std::abs(Circle(x, y, 48, 48, 32)) - 3;
                           },
                           kOrange},
                          {[](float x, float y) { return Triangle(x, y, 72, 44, 88, 44, 80, 32) - 1; }, kOrange}});
    kind("compressor", {{[](float x, float y) { return RoundBox(x, y, 48, 44, 24, 28, 14); }, kPurple},
                        {[](float x, float y) { return RoundBox(x, y, 48, 76, 8, 6, 2); }, kDark},
                        {[](float x, float y) { return RoundBox(x, y, 48, 40, 24, 3, 0); }, Rgba{0.4f, 0.24f, 0.6f, 1}}});
    kind("soundInside", {{[](float x, float y) { return Circle(x, y, 48, 48, 34); }, kDark},
                         {[](float x, float y) { return Circle(x, y, 48, 48, 24); }, kSteel},
                         {[](float x, float y) { return Circle(x, y, 48, 48, 9); }, kDark}});
    // Appliance silhouettes for the unlock progress, white to be tinted (the
    // grey back and the gold fill), drawn on a 256 grid: Appliance_<id>.
    auto silhouette = [&](int id, Shape sdf) {
        // Drawn at half the grid size: points are doubled and distances halved, for the same
        // reason as in kind.
        Canvas c(128, 128);
        c.Paint([sdf](float x, float y) { return sdf(x * 2, y * 2) / 2; }, kWhite);
        add("Appliance_" + std::to_string(id), std::move(c));
    };
    silhouette(4, [](float x, float y) {  // microwave: box, door window, knobs
        float box = RoundBox(x, y, 128, 122, 116, 74, 14);
        // Window and knobs are holes, so they stay clear whatever tint is applied. The feet are
        // joined on after the cuts and remain solid.
        box = Subtract(box, RoundBox(x, y, 98, 122, 70, 52, 8));
        box = Subtract(box, Union(Circle(x, y, 204, 150, 11), Circle(x, y, 204, 108, 11)));
        return Union(box, Union(RoundBox(x, y, 40, 42, 10, 6, 2), RoundBox(x, y, 216, 42, 10, 6, 2)));
    });
    silhouette(5, [](float x, float y) {  // air conditioner: wall unit, louvre slot, display
        float unit = RoundBox(x, y, 128, 138, 120, 46, 22);
        unit = Subtract(unit, RoundBox(x, y, 128, 106, 98, 5, 3));
        return Subtract(unit, RoundBox(x, y, 204, 152, 12, 6, 2));
    });
    silhouette(3, [](float x, float y) {  // television: screen with bezel line on a stand
        // The inner Subtract is a thin frame, 4 grid units wide. Cutting that frame instead of a
        // whole window leaves the glass solid and shows only a bezel line.
        float screen = Subtract(RoundBox(x, y, 128, 150, 118, 74, 8), Subtract(RoundBox(x, y, 128, 152, 108, 64, 4), RoundBox(x, y, 128, 152, 104, 60, 3)));
        return Union(screen, Union(Segment(x, y, 128, 76, 128, 50, 9), RoundBox(x, y, 128, 44, 56, 7, 5)));
    });
    silhouette(1, [](float x, float y) {  // washing machine: cabinet, round door, control strip
        float body = RoundBox(x, y, 128, 128, 92, 116, 12);
        // Cuts a ring from radius 42 to 56, so the door stays as a solid disc with a clear gap
        // around it.
        body = Subtract(body, Subtract(Circle(x, y, 128, 112, 56), Circle(x, y, 128, 112, 42)));
        body = Subtract(body, RoundBox(x, y, 128, 206, 88, 3, 2));
        return Subtract(body, Circle(x, y, 190, 224, 9));
    });
    silhouette(6, [](float x, float y) {  // refrigerator: tall, two doors, handles
        float body = RoundBox(x, y, 128, 128, 66, 124, 12);
        // The gap is as wide as the cabinet, so it splits the body into two separate doors.
        body = Subtract(body, RoundBox(x, y, 128, 172, 66, 3, 1));
        return Subtract(body, Union(RoundBox(x, y, 82, 200, 4, 20, 3), RoundBox(x, y, 82, 130, 4, 30, 3)));
    });
    silhouette(2, [](float x, float y) {  // speaker: cabinet, woofer cone and tweeter
        float box = RoundBox(x, y, 128, 128, 76, 122, 12);
        // The cone keeps a solid band between the outer ring cut here and the small hole cut next.
        box = Subtract(box, Subtract(Circle(x, y, 128, 86, 52), Circle(x, y, 128, 86, 34)));
        box = Subtract(box, Circle(x, y, 128, 86, 12));
        return Subtract(box, Subtract(Circle(x, y, 128, 188, 26), Circle(x, y, 128, 188, 14)));
    });

    // Store pictures of the screwdriver skins, one per skin id (UI/Skin101 ...),
    // drawn as the models look: handle colour, shape and trim.
    struct SkinLook {
        int id;
        Rgba handle, trim;
        // Picks the extra shapes in the switch below. trim is their colour; capsule only changes
        // how round the handle's ends are.
        enum Trim { Cap, Stripes, Rings, Grip, Ferrule, Band } kind;
        bool capsule;
    };
    const SkinLook looks[] = {
        {101, {0.85f, 0.12f, 0.10f, 1}, {0.85f, 0.12f, 0.10f, 1}, SkinLook::Cap, false},
        {102, {0.98f, 0.80f, 0.10f, 1}, {0.08f, 0.08f, 0.08f, 1}, SkinLook::Stripes, false},
        {103, {0.12f, 0.35f, 0.85f, 1}, {0.05f, 0.05f, 0.10f, 1}, SkinLook::Rings, false},
        {104, {0.20f, 0.75f, 0.35f, 1}, {0.90f, 0.90f, 0.90f, 1}, SkinLook::Grip, true},
        {105, {0.55f, 0.33f, 0.16f, 1}, {0.80f, 0.62f, 0.25f, 1}, SkinLook::Ferrule, false},
        {106, {0.10f, 0.62f, 0.66f, 1}, {0.15f, 0.15f, 0.15f, 1}, SkinLook::Band, false},
        {107, {0.55f, 0.20f, 0.75f, 1}, {0.95f, 0.85f, 0.20f, 1}, SkinLook::Grip, true},
        {108, {0.95f, 0.45f, 0.08f, 1}, {0.10f, 0.10f, 0.10f, 1}, SkinLook::Rings, false},
    };
    for (const SkinLook& look : looks) {
        constexpr float kSize = 112, kFrom = 16, kTo = 96;
        // The tool lies on the diagonal from (16, 16) to (96, 96), about 113 pixels long; the
        // margin of 16 leaves room for its thickness.
        const float len = (kTo - kFrom) * 1.41421356f;
        // (a, b): distance along the tool from the handle's end, and across it.
        auto frame = [](float x, float y, float& a, float& b) {
            // A turn by 45 degrees that keeps lengths. The canvas centre (56, 56) gives a of about
            // 56.6, half the tool, and b of 0; b grows towards the upper left.
            a = ((x - kFrom) + (y - kFrom)) * 0.70710678f;
            b = ((y - kFrom) - (x - kFrom)) * 0.70710678f;
        };
        auto shaded = [frame](Rgba base) {
            return [frame, base](float x, float y) {
                float a, b;
                frame(x, y, a, b);
                // Spreads the shading over 26 pixels, the handle's full thickness: b of -13 is
                // darkest and 13 lightest. Thinner parts use only the middle of the range.
                float t = std::clamp(0.5f + b / 26.0f, 0.0f, 1.0f);
                Rgba dark{base.r * 0.62f, base.g * 0.62f, base.b * 0.62f, 1};
                Rgba light = Mix(base, kWhite, 0.35f);
                // Two blends that meet at the base colour when t is 0.6, so there is no step
                // between the dark and the light side.
                return t < 0.6f ? Mix(dark, base, t / 0.6f) : Mix(base, light, (t - 0.6f) / 0.4f);
            };
        };
        // Makes a box from one distance along the tool to another, with half its thickness.
        // Everything is captured by copy, so the returned shape stays valid after this call ends.
        auto along = [frame](float from, float to, float half, float round) {
            return [=](float x, float y) {
                float a, b;
                frame(x, y, a, b);
                return RoundBox(a, b, (from + to) * 0.5f, 0, (to - from) * 0.5f, half, round);
            };
        };
        Canvas c(static_cast<int>(kSize), static_cast<int>(kSize));
        const float handleEnd = len * 0.5f;
        // A soft shadow under the whole tool.
        c.Paint([along, len](float x, float y) { return along(0, len, 15, 12)(x + 3, y + 3); }, Rgba{0, 0, 0, 0.18f});
        // The shank starts 2 pixels before the handle's end and is painted before the handle,
        // which hides the joint. The wider tip then covers the shank's far end.
        c.Paint(along(handleEnd - 2, len - 5, 3.2f, 1.5f), shaded(Rgba{0.78f, 0.80f, 0.84f, 1}));
        c.Paint(along(len - 9, len, 5.0f, 0.8f), shaded(Rgba{0.70f, 0.72f, 0.76f, 1}));
        c.Paint(along(0, handleEnd, 13, look.capsule ? 12.5f : 5.0f), shaded(look.handle));
        // Trims go on last, over the handle. Most are slightly thicker than its half width of 13,
        // so they stand out at the sides as well as in colour.
        switch (look.kind) {
            case SkinLook::Cap:
                c.Paint(along(0, 10, 13.5f, 9.0f), shaded(look.trim));
                break;
            case SkinLook::Stripes:
                // Stripes at 12 to 17, 26 to 31 and 40 to 45 along the tool, all before the
                // handle's end near 56.6; another step of 14 would pass it.
                for (int i = 0; i < 3; ++i) c.Paint(along(12 + i * 14.0f, 17 + i * 14.0f, 13.2f, 1.5f), shaded(look.trim));
                break;
            case SkinLook::Rings:
                for (int i = 0; i < 4; ++i) c.Paint(along(8 + i * 11.0f, 12 + i * 11.0f, 14.5f, 2.0f), shaded(look.trim));
                break;
            case SkinLook::Grip:
                c.Paint(along(handleEnd * 0.3f, handleEnd * 0.75f, 13.8f, 4.0f), shaded(look.trim));
                break;
            case SkinLook::Ferrule:
                c.Paint(along(handleEnd - 9, handleEnd + 1, 10, 2.0f), shaded(look.trim));
                c.Paint(along(0, 8, 13.2f, 6.0f), shaded(Mix(look.handle, Rgba{0, 0, 0, 1}, 0.15f)));
                break;
            case SkinLook::Band:
                c.Paint(along(handleEnd * 0.62f, handleEnd * 0.76f, 13.5f, 1.0f), shaded(look.trim));
                break;
        }
        add("Skin" + std::to_string(look.id), std::move(c));
    }
    {  // Play mark of the video buttons: a rounded triangle pointing right.
        Canvas c(64, 64);
        c.Paint([](float x, float y) { return Triangle(x, y, 18, 10, 18, 54, 56, 32) - 3; }, kWhite);
        add("Play", std::move(c));
    }
    return out;
}

// Tallest first onto shelves, one texel apart plus a one-texel edge copy so
// bilinear sampling never bleeds between sprites.
bool Pack(std::vector<Entry>& entries) {
    // Sorts pointers, so the entries keep their order for the index. The pointers are valid only
    // while the vector is not resized.
    std::vector<Entry*> order;
    for (auto& e : entries) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->canvas.h > b->canvas.h; });
    // Starts two texels in, because main also writes a one-texel copy around each sprite.
    int x = 2, y = 2, shelf = 0;
    for (Entry* e : order) {
        // Opens a new shelf when the sprite and its margin would pass the right side. Only the
        // height is checked after that, so a sprite may be at most 1020 wide.
        if (x + e->canvas.w + 2 > kAtlas) {
            x = 2;
            // The shelf is as high as its tallest sprite. The gap of 4 holds an edge copy for each
            // neighbour and two clear texels between them.
            y += shelf + 4;
            shelf = 0;
        }
        // Out of room: main then stops before it writes either file.
        if (y + e->canvas.h + 2 > kAtlas) return false;
        e->x = x;
        e->y = y;
        // The 160-wide Rays is the tallest sprite, so it goes first at x 2 and the next one starts
        // at 166.
        x += e->canvas.w + 4;
        shelf = std::max(shelf, e->canvas.h);
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sprites OUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sprites";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<Entry> entries = Draw();
    if (!Pack(entries)) {
        std::fprintf(stderr, "gen_sprites: the sprites do not fit a %d x %d atlas\n", kAtlas, kAtlas);
        return 1;
    }
    // Atlas rows bottom-up while drawing; PNG rows run top-down.
    std::vector<unsigned char> png(static_cast<size_t>(kAtlas * kAtlas * 4), 0);
    // Puts one texel into the buffer and turns the rows over: y 0 goes to the last row, 1023.
    // Points outside the atlas are dropped, and channels are clamped before rounding to bytes.
    auto put = [&](int x, int y, const Rgba& c) {
        if (x < 0 || y < 0 || x >= kAtlas || y >= kAtlas) return;
        size_t i = static_cast<size_t>(((kAtlas - 1 - y) * kAtlas + x) * 4);
        png[i] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
        png[i + 1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
        png[i + 2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        png[i + 3] = static_cast<unsigned char>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255));
    };
    // The index is put together as plain text with no escaping, so sprite names must not contain
    // quotes or backslashes.
    std::string json = "{\n  \"texture\": \"Sprites/UI\",\n  \"width\": " + std::to_string(kAtlas) + ",\n  \"height\": " +
                       std::to_string(kAtlas) + ",\n  \"sprites\": {\n";
    for (size_t n = 0; n < entries.size(); ++n) {
        const Entry& e = entries[n];
        // Runs one texel past each side, to write the edge copy together with the sprite itself.
        for (int y = -1; y <= e.canvas.h; ++y)
            for (int x = -1; x <= e.canvas.w; ++x) {
                // Clamping finds the nearest real pixel; where it changes x or y, the texel
                // belongs to the edge copy.
                int sx = std::clamp(x, 0, e.canvas.w - 1), sy = std::clamp(y, 0, e.canvas.h - 1);
                Rgba c = e.canvas.px[static_cast<size_t>(sy * e.canvas.w + sx)];
                // Edge copies keep the colour but not the coverage, so edges fade to clear.
                if (x != sx || y != sy) c.a = 0;
                put(e.x + x, e.y + y, c);
            }
        // snprintf cuts text that does not fit, which would break the JSON, so names must stay far
        // shorter than this buffer.
        char line[256];
        std::snprintf(line, sizeof line, "    \"%s\": {\"x\": %d, \"y\": %d, \"w\": %d, \"h\": %d, \"border\": [%d, %d, %d, %d]}%s\n",
                      e.name.c_str(), e.x, e.y, e.canvas.w, e.canvas.h, e.border[0], e.border[1], e.border[2], e.border[3],
                      n + 1 < entries.size() ? "," : "");
        json += line;
    }
    json += "  }\n}\n";
    std::string pngPath = (dir / "UI.png").string();
    // Returns zero on failure. The last argument is the length of one row in bytes, four per
    // texel.
    if (!stbi_write_png(pngPath.c_str(), kAtlas, kAtlas, 4, png.data(), kAtlas * 4)) {
        std::fprintf(stderr, "gen_sprites: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    // Written only after the picture has succeeded, so a failed picture does not get a new index.
    // The temporary stream closes at the end of this statement.
    std::ofstream(dir / "UI.json") << json;
    return 0;
}
