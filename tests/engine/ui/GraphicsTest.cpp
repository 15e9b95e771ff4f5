/*
 * Checks the geometry that images and text produce, by reading back meshes and draw lists instead
 * of rendering pixels. A test sets fields on an element, calls PopulateMesh on a UIMesh, and hands
 * that mesh to the helpers in the anonymous namespace, which reduce it to an area, a centroid or
 * position and UV bounds. Batching is tested one level up, on the UIDrawList that BuildDrawList
 * fills for the whole canvas. Screen sets the pixel size, and tests that depend on pixel scale
 * call it before they build anything.
 */
#include "UIFixture.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Sums half the absolute cross product of each index triple. The absolute value makes winding
// irrelevant, and overlapping triangles count twice, so a match with the expected area also speaks
// against doubled geometry. Writing the bound as i + 2 < size, not i < size - 2, keeps an empty
// mesh from wrapping the unsigned subtraction.
float Area(const UIMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
             r = m.vertices[m.indices[i + 2]].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}
// Averages the triangle centres weighted by their areas, so the way a shape is cut into triangles
// does not shift the result.
Vec2 Centroid(const UIMesh& m) {
    Vec2 sum(0);
    float total = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
             r = m.vertices[m.indices[i + 2]].position;
        float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        sum += Vec2(p.x + q.x + r.x, p.y + q.y + r.y) / 3.0f * a;
        total += a;
    }
    // An empty or fully degenerate mesh has no area to divide by. It yields the origin, which
    // fails the "greater than 10" checks of the radial test.
    return total > 0 ? sum / total : Vec2(0);
}
struct Bounds2 {
    // The box starts inside out, so the first vertex replaces both limits. With no vertices it
    // stays inverted.
    Vec2 mn{1e9f}, mx{-1e9f}, uvMn{1e9f}, uvMx{-1e9f};
};
// Reads the vertex array and ignores the indices, so a leftover vertex that no triangle uses would
// still widen the box.
Bounds2 BoundsOf(const UIMesh& m) {
    Bounds2 b;
    for (auto& v : m.vertices) {
        b.mn = glm::min(b.mn, Vec2(v.position));
        b.mx = glm::max(b.mx, Vec2(v.position));
        b.uvMn = glm::min(b.uvMn, v.uv);
        b.uvMx = glm::max(b.uvMx, v.uv);
    }
    return b;
}
}  // namespace

TEST_F(UIFixture, LinearFillsCutGeometryAndTextureTogether) {
    Image* bar = ImageAt("Bar", canvas->gameObject(), {0, 0}, {400, 100});  // x -200..200, y -50..50
    bar->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vec2 mn, mx, uvMn, uvMx;
    };
    using M = Image::FillMethod;
    // A quarter of 400 units is 100, so filling from the left ends at x = -100 and u = 0.25, and
    // from the right it starts at x = 100 and u = 0.75. Vertically, 0.6 of 100 is 60, which gives
    // -50..10 or -10..50. The last case expects 1.7 to clamp to a full bar.
    for (const Case& c : {Case{M::Horizontal, 0, 0.25f, {-200, -50}, {-100, 50}, {0, 0}, {0.25f, 1}},
                          Case{M::Horizontal, 1, 0.25f, {100, -50}, {200, 50}, {0.75f, 0}, {1, 1}},
                          Case{M::Vertical, 0, 0.6f, {-200, -50}, {200, 10}, {0, 0}, {1, 0.6f}},
                          Case{M::Vertical, 1, 0.6f, {-200, -10}, {200, 50}, {0, 0.4f}, {1, 1}},
                          Case{M::Horizontal, 0, 1.7f, {-200, -50}, {200, 50}, {0, 0}, {1, 1}}}) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->fillAmount = c.amount;
        UIMesh m;
        bar->PopulateMesh(m);
        Bounds2 b = BoundsOf(m);
        EXPECT_NEAR(b.mn.x, c.mn.x, 1e-3f) << c.amount;
        EXPECT_NEAR(b.mn.y, c.mn.y, 1e-3f) << c.amount;
        EXPECT_NEAR(b.mx.x, c.mx.x, 1e-3f) << c.amount;
        EXPECT_NEAR(b.mx.y, c.mx.y, 1e-3f) << c.amount;
        EXPECT_NEAR(b.uvMn.x, c.uvMn.x, 1e-4f) << c.amount;
        EXPECT_NEAR(b.uvMn.y, c.uvMn.y, 1e-4f) << c.amount;
        EXPECT_NEAR(b.uvMx.x, c.uvMx.x, 1e-4f) << c.amount;
        EXPECT_NEAR(b.uvMx.y, c.uvMx.y, 1e-4f) << c.amount;
    }
    // Nothing may be emitted at or below zero. The index list is checked because an empty mesh has
    // no meaningful bounds.
    for (float empty : {0.0f, -0.5f}) {
        bar->fillAmount = empty;
        UIMesh m;
        bar->PopulateMesh(m);
        EXPECT_TRUE(m.indices.empty()) << empty;
    }
}

TEST_F(UIFixture, RadialFillCoversItsShareOfTheSquareInItsDirection) {
    Image* dial = ImageAt("Dial", canvas->gameObject(), {0, 0}, {200, 200});
    dial->type = Image::Type::Filled;
    dial->fillMethod = Image::FillMethod::Radial360;
    // Starts below zero so that the empty dial, with area 0, passes the strict growth check.
    float previous = -1;
    // The amounts must stay in ascending order, since each area is compared with the one before
    // it.
    for (float f : {0.0f, 0.1f, 0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 0.999f, 1.0f}) {
        UIMesh m;
        dial->fillAmount = f;
        dial->PopulateMesh(m);
        // On a square, each eighth from an edge's midpoint is an equal triangle.
        float eighths = f * 8;
        // Only whole eighths have an area proportional to the amount: 0.625 is 5 eighths and
        // covers 25000 of 40000. At 0.1 (0.8 eighths) and 0.999 the edge cuts through a triangle,
        // so those are checked for growth alone.
        if (std::abs(eighths - std::round(eighths)) < 1e-4f) {
            EXPECT_NEAR(Area(m), 40000 * f, 1.0f) << f;
        }
        EXPECT_GT(Area(m), previous) << f;
        previous = Area(m);
    }
    struct Dir {
        int origin;
        bool clockwise;
        float sx, sy;  // expected signs of the filled quarter's centroid
    };
    // From the bottom, clockwise (on a y-up screen) runs to the left first.
    for (Dir d : {Dir{0, true, -1, -1}, Dir{0, false, 1, -1}, Dir{1, true, 1, -1}, Dir{2, true, 1, 1}, Dir{3, false, -1, -1}}) {
        // Going by the expected signs, origins 0 to 3 start at the bottom, right, top and left
        // edge midpoints. A quarter fill then covers one 100 by 100 quadrant, for example the
        // lower left one with its centroid at (-50, -50).
        dial->fillOrigin = d.origin;
        dial->fillClockwise = d.clockwise;
        dial->fillAmount = 0.25f;
        UIMesh m;
        dial->PopulateMesh(m);
        Vec2 c = Centroid(m);
        // Multiplying by the expected sign turns both directions into one test: -50 times -1 is
        // 50, which clears 10.
        EXPECT_GT(c.x * d.sx, 10) << "origin " << d.origin << " cw " << d.clockwise;
        EXPECT_GT(c.y * d.sy, 10) << "origin " << d.origin << " cw " << d.clockwise;
    }
}

TEST_F(UIFixture, SlicedImageKeepsCornersAndShrinksThemWhenTooSmall) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "Test/Panel";
    sprite->size = Vec2(64, 64);
    sprite->border = Vec4(20, 20, 20, 20);
    Image* panel = ImageAt("Panel", canvas->gameObject(), {0, 0}, {300, 100});
    panel->SetSprite(sprite);
    panel->type = Image::Type::Sliced;
    UIMesh m;
    panel->PopulateMesh(m);
    // A three by three grid of quads with six indices each gives 54.
    EXPECT_EQ(m.indices.size(), 9u * 6);
    EXPECT_NEAR(Area(m), 300 * 100, 1e-2f);
    // Corner quad: 20 units and 20/64 of the texture.
    EXPECT_NEAR(m.vertices[1].position.x - m.vertices[0].position.x, 20, 1e-4f);
    EXPECT_NEAR(m.vertices[1].uv.x, 20.0f / 64, 1e-5f);
    // Two 20 unit borders need 40 units but only 30 are there. Unshrunk corners would overlap, and
    // Area would count the overlap twice and exceed 3000.
    panel->rectTransform()->sizeDelta = Vec2(30, 100);
    // The mesh is reused, so the previous geometry has to go before the area is measured again.
    m.Clear();
    panel->PopulateMesh(m);
    EXPECT_NEAR(Area(m), 30 * 100, 1e-2f) << "corners shrink so they still meet";
    panel->fillCenter = false;
    panel->rectTransform()->sizeDelta = Vec2(300, 100);
    m.Clear();
    panel->PopulateMesh(m);
    // The hole is the rect less its borders, 300 - 40 by 100 - 40, which leaves 30000 - 15600 =
    // 14400.
    EXPECT_NEAR(Area(m), 300 * 100 - 260 * 60, 1e-2f);
    panel->SetNativeSize();
    EXPECT_EQ(panel->rectTransform()->Size(), Vec2(64, 64));
}

TEST_F(UIFixture, ConsecutiveElementsSharingATextureBatchIntoOneDrawCall) {
    auto atlasA = std::make_shared<Texture>(4, 4), atlasB = std::make_shared<Texture>(4, 4);
    // Each call makes a new Sprite, so the images share a texture but no sprite object. Merging
    // therefore has to compare textures.
    auto spriteOn = [](std::shared_ptr<Texture> t) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(t);
        return s;
    };
    GameObject* root = canvas->gameObject();
    std::vector<Image*> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(ImageAt("I" + std::to_string(i), root, {0, i * 10.0f}, {50, 50}));
        images.back()->SetSprite(spriteOn(atlasA));
    }
    // At this size one canvas unit is one pixel, which the position checks at the end rely on.
    Screen(720, 1280);
    UIDrawList list;
    ui().BuildDrawList(list);
    ASSERT_EQ(list.batches.size(), 1u);
    // Four images of one quad each, 4 times 6 indices.
    EXPECT_EQ(list.batches[0].indexCount, 24u);
    EXPECT_EQ(list.elementCount, 4);

    images[2]->SetSprite(spriteOn(atlasB));
    // The same list is passed again without clearing, and the counts below expect its old contents
    // to be replaced.
    ui().BuildDrawList(list);
    EXPECT_EQ(list.batches.size(), 3u) << "A A | B | A: only consecutive runs merge";

    // Invisible elements (group alpha 0) draw nothing and do not break a run.
    images[2]->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    ui().BuildDrawList(list);
    EXPECT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.elementCount, 3);

    // Group alpha multiplies down the tree; vertices land in screen pixels.
    root->AddComponent<CanvasGroup>()->alpha = 0.5f;
    images[0]->color = Color(1, 0, 0, 0.8f);
    ui().BuildDrawList(list);
    // The image's own 0.8 times the root group's 0.5 gives 0.4.
    EXPECT_NEAR(list.vertices[0].color.a, 0.4f, 1e-5f);
    // The 50 unit image sits at the screen centre (360, 640), so its first vertex, the lower left
    // corner, lies 25 pixels left and below.
    EXPECT_NEAR(list.vertices[0].position.x, 360 - 25, 1e-3f);
    EXPECT_NEAR(list.vertices[0].position.y, 640 - 25, 1e-3f);
}

TEST_F(UIFixture, MissingSpriteIsNamedInTheLogAndDrawsAPlaceholder) {
    // Must exist before SetSprite runs, or the error it looks for would already have passed.
    LogCapture logs;
    Image* img = ImageAt("Icon", canvas->gameObject(), {0, 0}, {50, 50});
    img->SetSprite("UI/NoSuchSprite");
    ASSERT_NE(img->sprite(), nullptr);
    EXPECT_TRUE(img->sprite()->placeholder);
    EXPECT_TRUE(logs.Contains("UI/NoSuchSprite", LogLevel::Error));
    UIMesh m;
    img->PopulateMesh(m);
    EXPECT_EQ(m.indices.size(), 6u);
}

class TextTest : public UIFixture {
protected:
    Text* Label(const std::string& s, Vec2 size, int fontSize = 40) {
        GameObject* go = Element("Label", canvas->gameObject(), {0, 0}, size);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = fontSize;
        return t;
    }
    // Counts glyphs at six indices per quad, so spaces and other characters without geometry do
    // not show up.
    static int Quads(const UIMesh& m) { return static_cast<int>(m.indices.size() / 6); }
};

TEST_F(TextTest, DigitsSymbolsAndAccentedLettersAllHaveGlyphs) {
    Text* t = Label("+1250 $ 75% éèàçüñ ÉÀ", {600, 100});
    Screen(720, 1280);
    ASSERT_NE(t->font(), nullptr) << "the system font must be installed (fonts-dejavu-core)";
    // Works on code points, not bytes, because each accented letter takes two bytes in UTF-8.
    for (char32_t cp : DecodeUtf8(t->text)) {
        if (cp == U' ') continue;
        EXPECT_TRUE(t->font()->HasGlyph(cp)) << static_cast<uint32_t>(cp);
        EXPECT_FALSE(t->font()->GetGlyph(cp, 40).replaced);
    }
    UIMesh m;
    t->PopulateMesh(m);
    // The groups hold 5, 1, 3, 6 and 2 visible characters, 17 together.
    EXPECT_EQ(Quads(m), 17) << "one quad per visible letter";
}

TEST_F(TextTest, MissingGlyphsDrawTheReplacementAndBrokenUtf8IsSafe) {
    // The literal is split because B is a hex digit and would otherwise be absorbed into the \x80
    // escape. The three bytes before it encode U+E000.
    Text* t = Label("A\xEE\x80\x80" "B\xFF", {600, 100});  // a private-use letter, then a stray byte
    Screen(720, 1280);
    ASSERT_NE(t->font(), nullptr);
    auto cps = DecodeUtf8(t->text);
    // The letters A, U+E000 and B, plus one replacement character for the stray byte.
    ASSERT_EQ(cps.size(), 4u);
    EXPECT_EQ(cps[3], U'\uFFFD');
    EXPECT_TRUE(t->font()->GetGlyph(cps[1], 40).replaced);
    UIMesh m;
    t->PopulateMesh(m);
    EXPECT_EQ(Quads(m), 4) << "every letter, known or not, draws something";
}

TEST_F(TextTest, WrapsAtWordsAlignsAndOutlines) {
    Text* t = Label("Repair every part", {2000, 300});
    Screen(1080, 2340);
    EXPECT_EQ(t->LineCount(), 1);
    float oneLine = t->PreferredSize().x;
    // Too narrow for all three words but wide enough to need just one break. Measuring the text
    // first keeps this independent of the font's metrics.
    t->rectTransform()->sizeDelta.x = oneLine * 0.7f;
    EXPECT_EQ(t->LineCount(), 2);
    t->rectTransform()->sizeDelta.x = 5;  // narrower than a letter: one letter per line
    // The string has 15 letters and 2 spaces, so the spaces take lines of their own here.
    EXPECT_EQ(t->LineCount(), 17);
    t->wrap = false;
    EXPECT_EQ(t->LineCount(), 1);
    t->text = "one\ntwo\nthree";
    // Wrapping is still off, so explicit newlines must break lines without it.
    EXPECT_EQ(t->LineCount(), 3);
    t->truncate = true;
    t->rectTransform()->sizeDelta = Vec2(600, 100);  // two lines of 40 fit
    UIMesh m;
    t->PopulateMesh(m);
    EXPECT_EQ(Quads(m), 6) << "the third line is dropped";

    t->truncate = false;
    t->text = "88";
    // Sets the alignment and rebuilds the mesh for each call. The last alignment used stays on the
    // label for the outline check.
    auto xRange = [&](TextAnchor a) {
        t->alignment = a;
        UIMesh mm;
        t->PopulateMesh(mm);
        return BoundsOf(mm);
    };
    // The rect is 600 wide, so its edges are at -300 and 300. The tolerance leaves room for the
    // blank margin beside a digit.
    EXPECT_NEAR(xRange(TextAnchor::UpperLeft).mn.x, -300, 6);
    EXPECT_NEAR(xRange(TextAnchor::UpperRight).mx.x, 300, 6);
    Bounds2 mid = xRange(TextAnchor::MiddleCenter);
    EXPECT_NEAR((mid.mn.x + mid.mx.x) * 0.5f, 0, 3);
    EXPECT_NEAR((mid.mn.y + mid.mx.y) * 0.5f, 0, 10);

    t->outline = true;
    UIMesh outlined;
    t->PopulateMesh(outlined);
    EXPECT_EQ(Quads(outlined), 10) << "four outline copies under each letter";
    // The outline copies have to come first in the mesh, since later quads are drawn over earlier
    // ones.
    EXPECT_EQ(outlined.vertices.front().color, Color::Black());
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheCanvasPixelScale) {
    Text* t = Label("8", {200, 100}, 40);
    Screen(1080, 2340);  // 1.5 pixels per unit
    ASSERT_NE(t->font(), nullptr);
    UIMesh m;
    t->PopulateMesh(m);
    Bounds2 b = BoundsOf(m);
    // 40 units at 1.5 pixels per unit ask for a 60 pixel glyph. Scaling the mesh height back by
    // 1.5 must then give that bitmap's own height, so it is shown without resampling.
    const Font::Glyph& g = t->font()->GetGlyph(U'8', 60);
    EXPECT_NEAR((b.mx.y - b.mn.y) * 1.5f, g.size.y, 0.01f) << "60-pixel glyph shown 40 units high";
}

TEST_F(TextTest, MissingFontIsNamedAndTheDefaultStandsIn) {
    LogCapture logs;
    Text* t = Label("12", {200, 100});
    t->fontName = "NoSuchFont";
    EXPECT_NE(t->font(), nullptr);
    EXPECT_TRUE(logs.Contains("NoSuchFont", LogLevel::Error));
    std::string error;
    EXPECT_EQ(Font::FromBytes("not a font", "Fonts/Broken.ttf", &error), nullptr);
    EXPECT_NE(error.find("Fonts/Broken.ttf"), std::string::npos);
}

TEST_F(UIFixture, GeneratedAtlasServesNineSlicedPanelsAndIcons) {
    auto panel = Sprites::Get("UI/Panel");
    ASSERT_FALSE(panel->placeholder) << "the sprite generator's atlas is in the build tree";
    EXPECT_GT(panel->border.x, 0);
    ASSERT_NE(panel->texture, nullptr);
    for (const char* name : {"UI/Coin", "UI/Key", "UI/Lock", "UI/Tick", "UI/ArrowLeft", "UI/Hand", "UI/BarFill", "UI/Icon_Screw"}) {
        auto s = Sprites::Get(name);
        EXPECT_FALSE(s->placeholder) << name;
        // Compares texture pointers, which is what lets neighbouring elements merge into one
        // batch.
        EXPECT_EQ(s->texture, panel->texture) << name << " shares the atlas, so it batches";
    }
    auto coin = Sprites::Get("UI/Coin");
    // The uv vector holds one corner in x, y and the opposite one in z, w, so the averages point
    // at the middle of the icon inside the atlas.
    Color centre = coin->texture->GetPixelBilinear((coin->uv.x + coin->uv.z) / 2, (coin->uv.y + coin->uv.w) / 2);
    EXPECT_GT(centre.a, 0.9f);
    EXPECT_GT(centre.r, centre.b) << "gold";
}
