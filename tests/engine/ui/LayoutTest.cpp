/*
 * Checks where rects end up for given screens, anchors and parents. The scaler turns a pixel size
 * into a scale factor, the canvas gets its size in units from that, and anchors then place each
 * element, so tests set their fields first and call Screen or Layout before reading positions.
 * World corners are compared directly with screen pixels. The remaining tests cover changes made
 * after layout, conversion between screen and local points, and the cells placed by
 * GridLayoutGroup.
 */
#include "UIFixture.h"

#include "engine/ui/GridLayoutGroup.h"

using namespace engine;
using namespace engine::ui;
using MatchMode = CanvasScaler::MatchMode;

namespace {
struct ScreenCase {
    int w, h;
    MatchMode mode;
    float match;
    float scale;  // expected pixels per canvas unit
};

// Corner 0 is the lower left and corner 2, used by ScreenMax, the upper right. They equal the
// minimum and maximum only while the rect is neither rotated nor mirrored.
Vec2 ScreenMin(RectTransform* rt) {
    Vec3 c[4];
    rt->GetWorldCorners(c);
    return {c[0].x, c[0].y};
}
Vec2 ScreenMax(RectTransform* rt) {
    Vec3 c[4];
    rt->GetWorldCorners(c);
    return {c[2].x, c[2].y};
}
}  // namespace

class ScreenFitTest : public UIFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Anchored corners stay glued to the screen's corners and centre at every
// screen shape, in canvas units scaled by the scaler's factor.
TEST_P(ScreenFitTest, AnchorsAndPivotsLandOnTheScreen) {
    const ScreenCase& sc = GetParam();
    // Both scaler fields must be set before Screen below, which is where the new scale takes
    // effect.
    canvas->gameObject()->GetComponent<CanvasScaler>()->screenMatchMode = sc.mode;
    canvas->gameObject()->GetComponent<CanvasScaler>()->matchWidthOrHeight = sc.match;
    GameObject* root = canvas->gameObject();

    auto* topRight = Element("TopRight", root, {0, 0}, {100, 50})->GetComponent<RectTransform>();
    // With anchors and pivot all on the same corner, the anchored position is the offset between
    // the screen's corner and the rect's own corner, whatever the rect's size.
    topRight->anchorMin = topRight->anchorMax = topRight->pivot = Vec2(1, 1);
    topRight->SetAnchoredPosition({-20, -30});
    auto* bottomLeft = Element("BottomLeft", root, {0, 0}, {80, 80})->GetComponent<RectTransform>();
    bottomLeft->anchorMin = bottomLeft->anchorMax = bottomLeft->pivot = Vec2(0, 0);
    bottomLeft->SetAnchoredPosition({10, 10});
    auto* centre = Element("Centre", root, {0, 100}, {200, 100})->GetComponent<RectTransform>();
    centre->pivot = Vec2(0.5f, 0.0f);
    auto* band = Element("Band", root, {0, 0}, {0, 0})->GetComponent<RectTransform>();
    // Anchors at both ends of the top edge make the width follow the canvas, and sizeDelta is
    // added to it: 720 - 40 = 680 units on a 720 unit wide canvas.
    band->anchorMin = Vec2(0, 1);
    band->anchorMax = Vec2(1, 1);
    band->pivot = Vec2(0.5f, 1);
    band->sizeDelta = Vec2(-40, 120);  // 20-unit margins left and right, 120 high
    band->SetAnchoredPosition({0, 0});

    Screen(sc.w, sc.h);
    float s = sc.scale;
    // Stops here if the scale is wrong, because each expectation below is computed from it.
    ASSERT_NEAR(canvas->ScaleFactor(), s, 1e-3f);
    EXPECT_NEAR(canvas->Size().x, sc.w / s, 0.2f);
    EXPECT_NEAR(canvas->Size().y, sc.h / s, 0.2f);

    const float eps = 0.2f;
    // At 1080 x 2340 with scale 1.5 the right edge is at 1080 - 30 = 1050 and the top at 2340 - 45
    // = 2295.
    EXPECT_NEAR(ScreenMax(topRight).x, sc.w - 20 * s, eps);
    EXPECT_NEAR(ScreenMax(topRight).y, sc.h - 30 * s, eps);
    // The 20 unit offset plus the 100 unit width.
    EXPECT_NEAR(ScreenMin(topRight).x, sc.w - 120 * s, eps);
    EXPECT_NEAR(ScreenMin(bottomLeft).x, 10 * s, eps);
    EXPECT_NEAR(ScreenMin(bottomLeft).y, 10 * s, eps);
    EXPECT_NEAR(ScreenMin(centre).x, sc.w / 2.0f - 100 * s, eps);
    EXPECT_NEAR(ScreenMin(centre).y, sc.h / 2.0f + 100 * s, eps);  // pivot at the bottom edge
    EXPECT_NEAR(ScreenMin(band).x, 20 * s, eps);
    EXPECT_NEAR(ScreenMax(band).x, sc.w - 20 * s, eps);
    EXPECT_NEAR(ScreenMin(band).y, sc.h - 120 * s, eps);
}

// The expected scales follow from a 720 x 1280 reference. Match 0 uses the width ratio, 1080 / 720
// = 1.5, and match 1 the height ratio, 2340 / 1280. Expand takes the smaller ratio: 1536 x 2048
// gives 2.133 and 1.6, so 1.6.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitTest,
    ::testing::Values(ScreenCase{720, 1280, MatchMode::MatchWidthOrHeight, 0, 1.0f},
                      ScreenCase{1080, 1920, MatchMode::MatchWidthOrHeight, 0, 1.5f},
                      ScreenCase{1080, 2340, MatchMode::MatchWidthOrHeight, 0, 1.5f},
                      ScreenCase{1080, 2340, MatchMode::MatchWidthOrHeight, 1, 2340.0f / 1280},
                      // Half way blends geometrically: sqrt(1.5 * 1.828).
                      ScreenCase{1080, 2340, MatchMode::MatchWidthOrHeight, 0.5f, 1.65586f},
                      ScreenCase{720, 1280, MatchMode::Expand, 0, 1.0f},
                      ScreenCase{1080, 1920, MatchMode::Expand, 0, 1.5f},
                      ScreenCase{1080, 2340, MatchMode::Expand, 0, 1.5f},
                      ScreenCase{1536, 2048, MatchMode::Expand, 0, 1.6f},
                      ScreenCase{1536, 2048, MatchMode::MatchWidthOrHeight, 0, 1536.0f / 720}));

TEST_F(UIFixture, ExpandKeepsTheWholeReferenceLayoutVisible) {
    // Loading screens switch to expand so the 720 x 1280 layout fits any shape.
    auto* scaler = canvas->gameObject()->GetComponent<CanvasScaler>();
    // The landscape case is limited by its height: 1000 / 1280 is about 0.78, and the canvas
    // becomes 2560 x 1280 units.
    for (auto [w, h] : {std::pair{1080, 2340}, {1536, 2048}, {720, 1280}, {2000, 1000}}) {
        scaler->screenMatchMode = MatchMode::Expand;
        Screen(w, h);
        // The small addition absorbs rounding when the canvas is exactly as wide as the reference.
        EXPECT_GE(canvas->Size().x + 1e-3f, 720.0f) << w << "x" << h;
        EXPECT_GE(canvas->Size().y + 1e-3f, 1280.0f) << w << "x" << h;
    }
}

TEST_F(UIFixture, MovedTransformAndAnchoredPositionAgree) {
    GameObject* root = canvas->gameObject();
    auto* panel = Element("Panel", root, {0, 0}, {400, 400})->GetComponent<RectTransform>();
    auto* child = Element("Child", panel->gameObject(), {0, 0}, {50, 50})->GetComponent<RectTransform>();
    // Anchors the child to the panel's lower left corner, at (-200, -200) in the panel's centred
    // local space.
    child->anchorMin = child->anchorMax = Vec2(0, 0);
    child->SetAnchoredPosition({30, 40});
    Screen(720, 1280);
    // A tween moves the local position: the anchored position follows.
    child->transform()->SetLocalPosition({-150, -140, 0});
    // Local -150 is 50 units right of the corner at -200, and -140 is 60 above it.
    EXPECT_NEAR(child->AnchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(child->AnchoredPosition().y, 60, 1e-3f);
    // The parent grows: the child stays at its anchored position from the corner.
    panel->sizeDelta = Vec2(600, 600);
    Screen(720, 1280);
    // The wider panel moves its corner to -300, so the local position has to change for the
    // anchored 50 to hold.
    EXPECT_NEAR(child->transform()->LocalPosition().x, -300 + 50, 1e-3f);
    EXPECT_NEAR(child->AnchoredPosition().y, 60, 1e-3f);
    // A copy under the same parent keeps it too.
    GameObject* copy = world.Instantiate(child->gameObject(), panel->transform());
    Screen(720, 1280);
    EXPECT_NEAR(copy->GetComponent<RectTransform>()->AnchoredPosition().x, 50, 1e-3f);
}

TEST_F(UIFixture, ScreenAndLocalPointsRoundTripThroughScaleAndRotation) {
    Screen(1080, 2340);
    auto* e = Element("E", canvas->gameObject(), {100, -200}, {300, 100})->GetComponent<RectTransform>();
    e->transform()->SetLocalScale({2, 0.5f, 1});
    e->transform()->SetLocalEulerAngles({0, 0, 30});
    // Lays out again after the scale and rotation changes, before any point is converted.
    ui().Layout();
    // The origin, a corner of the 300 x 100 rect and a point inside it. The uneven scale and the
    // rotation would expose steps undone in the wrong order.
    for (Vec2 local : {Vec2(0, 0), Vec2(150, 50), Vec2(-120, 10)}) {
        Vec2 screen = LocalPointToScreenPoint(*e, local);
        Vec2 back;
        ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*e, screen, back));
        EXPECT_NEAR(back.x, local.x, 1e-2f);
        EXPECT_NEAR(back.y, local.y, 1e-2f);
    }
    // A zero scale collapses the rect to a point and cannot be inverted, so the conversion must
    // report failure instead of dividing by zero.
    e->transform()->SetLocalScale({0, 0, 1});
    Vec2 out;
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(*e, {540, 1170}, out)) << "zero scale has no local point";
}

TEST_F(UIFixture, GridPlacesCellsRowByRowFromTheTopLeft) {
    GameObject* gridGo = Element("Grid", canvas->gameObject(), {0, 0}, {340, 400});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = Vec2(100, 50);
    grid->spacing = Vec2(20, 10);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> cells;
    // Cells start at 1 x 1, which shows that the grid overwrites their size with cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(Element("C" + std::to_string(i), gridGo, {0, 0}, {1, 1})->GetComponent<RectTransform>());
    Element("Hidden", gridGo, {0, 0}, {1, 1})->SetActive(false);
    Screen(720, 1280);
    struct Want {
        int i;
        float x, y;  // cell centre in grid-local units
    };
    // Grid rect spans x -170..170, y -200..200.
    for (Want w : {Want{0, -120, 175}, Want{1, 0, 175}, Want{2, 120, 175}, Want{3, -120, 115}, Want{4, 0, 115}}) {
        // The first cell's centre is half a cell in from the top left: -170 + 50 = -120 and 200 -
        // 25 = 175. Columns then step by 100 + 20 and rows by 50 + 10, so cell 3 lands at y = 115.
        Vec3 p = cells[static_cast<size_t>(w.i)]->transform()->LocalPosition();
        EXPECT_NEAR(p.x, w.x, 1e-3f) << "cell " << w.i;
        EXPECT_NEAR(p.y, w.y, 1e-3f) << "cell " << w.i;
        EXPECT_EQ(cells[static_cast<size_t>(w.i)]->Size(), Vec2(100, 50));
    }
    // Flexible: as many columns as fit (340 wide fits 3 cells of 100 with 20 between).
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    EXPECT_EQ(grid->ColumnCount(), 3);
    grid->spacing.x = 21;
    // Three columns now need 300 + 2 * 21 = 342 units, two more than the grid has.
    EXPECT_EQ(grid->ColumnCount(), 2);
}
