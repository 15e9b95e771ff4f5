/*
 * Drives polishing and painting of one shared panel, mostly by passing PolishPoint and PaintPoint
 * ray hits built by hand, and by simulated touches where aiming matters. One part takes the panel
 * from worn to clean, the other sprays a chosen colour on it. Stamps go into canvases, and the
 * running count of distinct texels, measured against pointCount, brings the Done button and then
 * the finish. A part must be started by its stage before it is stamped, and painting also needs a
 * colour selected. The last group turns the appliance by drags on a banner strip.
 */
#include "game/mechanics/PolishingPaint.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/DevSwitches.h"
#include "game/platform/BannerTrigger.h"
#include "game/tools/SurfaceTools.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using game::PartType;
using game::PolishingPaint;

namespace {

constexpr int kWornSize = 64;     // the worn texture and its metallic map
// Half the worn size, so the width of a canvas tells whether paint goes on the worn texture or on
// the polished one.
constexpr int kPolishSize = 32;   // the polish texture, so the paint canvas
constexpr Color32 kWorn{120, 80, 50, 255};
constexpr Color32 kDullMetal{10, 10, 10, 40};
constexpr Color32 kCleanMetal{230, 230, 230, 200};

std::shared_ptr<engine::Texture> FlatTexture(int size, Color32 c, engine::TextureFormat f = engine::TextureFormat::RGBA32) {
    auto t = std::make_shared<engine::Texture>(size, size, f, false);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(size) * size, c));
    return t;
}

// Counts the texels within r of a centre by brute force, apart from the stamping code: r = 3 gives
// 29 and r = 4 gives 49, the numbers that the targets below are built from.
int PaintDisc(int r) {
    int n = 0;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) n += x * x + y * y <= r * r;
    return n;
}

class PolishingPaintTest : public MechanicsFixture {
protected:
    PolishingPaintTest() {
        // Each index gets a flat colour of its own, so a mix-up of colours shows: index 3 is (90,
        // 90, 140).
        for (int i = 0; i < game::ToolController::paintColorCount; ++i)
            tools->paintTextureArr.push_back(FlatTexture(4, Color32{static_cast<uint8_t>(30 * i), 90, static_cast<uint8_t>(200 - 20 * i), 255}));
        tools->polishTexture = FlatTexture(kPolishSize, Color32{240, 240, 245, 255});
        tools->UnlockPaintColor(3);
        polish = MakePart("DoorPolish", 1, PartType::Part01, PolishingPaint::state::polishing);
        paint = MakePart("DoorPaint", 2, PartType::Part02, PolishingPaint::state::SelectColor);
        paint->polishingItem = polish;
        // The panel comes last because AddPanel enters it in the lists of both parts, which must
        // exist by then.
        AddPanel("Panel", {0, 0, 0});
    }

    // Both kinds get the same numbers, so only stateType and the part type named by a stage tell
    // them apart. A pointCount of 400 is far more than one stamp of 49 texels, so tests that want
    // a finish lower it.
    PolishingPaint* MakePart(const std::string& name, int node, PartType type, PolishingPaint::state kind) {
        auto* p = AddPart<PolishingPaint>(name, node, type, {0, 0, 0});
        p->stateType = kind;
        p->polisherPos = p->painterPos = Vec3(0, 0, -3);
        p->polisherToolScale = p->painterToolScale = 1;
        p->radius = 4;
        p->rangeRadius = 2;
        p->paintRadius = 3;
        p->paintRangeRadius = 2;
        p->pointCount = 400;
        p->screenPosMinX = 0, p->screenPosMaxX = 720, p->screenPosMinY = 0, p->screenPosMaxY = 1280;
        // The gun looks along +z at the panel wherever it is.
        p->paintEulXMin = p->paintEulXMax = 0;
        p->paintEulYMin = p->paintEulYMax = 180;
        p->paintEulZMin = p->paintEulZMax = 0;
        return p;
    }
    // A 4 x 4 panel facing the camera on the rust-surface layer, in both parts' lists.
    engine::GameObject* AddPanel(const std::string& name, Vec3 at) {
        engine::GameObject* go = GetWorld().CreateObject(name, root->transform());
        go->transform()->SetLocalPosition(at);
        go->SetLayer(10);
        auto mesh = engine::MeshPrimitives::Quad({4, 4});
        go->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        auto mat = std::make_shared<engine::Material>("Standard");
        // This texture has no alpha channel while the clean and metallic ones do, so a polish
        // colour must still match after being stored in 24 bits.
        mat->SetMainTexture(FlatTexture(kWornSize, kWorn, engine::TextureFormat::RGB24));
        mat->SetTexture("_MetallicGlossMap", FlatTexture(kWornSize, kDullMetal));
        auto* r = go->AddComponent<engine::MeshRenderer>(mat);
        // The collider takes the same mesh as the renderer, so the texture coordinates of a hit
        // belong to the texel drawn at that place.
        auto* c = go->AddComponent<engine::MeshCollider>();
        c->sharedMesh = mesh;
        // Renderer and collider enter both lists together, which lets HitAt and MainCanvas name a
        // piece by one index. A second panel also replaces normalMetallicTex with a new texture.
        for (PolishingPaint* p : {polish, paint}) {
            p->itemRendererArr.emplace_back(r);
            p->itemColliderArr.emplace_back(c);
            p->normalMetallicTex = FlatTexture(kWornSize, kCleanMetal);
        }
        return go;
    }
    void Start(std::vector<std::vector<PartType>> stages) {
        Begin({{0, 2}, {1, 0}, {2, 0}}, std::move(stages));
    }
    // Waits until the part has started and holds its tool, then gives it 25 more frames. A failed
    // ASSERT returns from this helper alone, so the calling test still goes on.
    void StartPolishing() {
        Start({{PartType::Part01}, {PartType::Part02}});
        ASSERT_TRUE(RunUntil([&] { return polish->isStartSuccess && polish->currTool; }, 120));
        StepFrames(25);
    }
    // Goes straight to the painting stage with no polishing before it. SelectColor has to follow
    // isStartSuccess, and it is the call that moves the part into the paint state.
    void StartPainting(int colour = 3) {
        Start({{PartType::Part02}});
        ASSERT_TRUE(RunUntil([&] { return paint->isStartSuccess; }, 120));
        StepFrames(25);
        paint->SelectColor(colour);
        ASSERT_EQ(paint->currState, PolishingPaint::state::paint);
    }
    // A ray hit on the panel at texture coordinates uv.
    engine::RaycastHit HitAt(PolishingPaint* p, Vec2 uv, size_t piece = 0) const {
        // Only the collider and the texture coordinates vary. Point and normal are fixed, so tests
        // that use this check the stamping and not the aiming.
        engine::RaycastHit h;
        h.collider = p->itemColliderArr[piece].Get();
        h.textureCoord = uv;
        h.point = Vec3(0);
        h.normal = Vec3(0, 0, -1);
        return h;
    }
    int Covered(const PolishingPaint* p, Color32 c, size_t piece = 0) const {
        // Exact equality leaves out texels that a ring has only partly blended, which must not
        // count as covered.
        return p->MainCanvas(piece)->CountWhere([c](Color32 t) { return t == c; });
    }
    Color32 Polish32() const { return Color32::From(tools->GetPolishColor()); }
    Color32 Paint32(int i) const { return Color32::From(tools->GetPaintColor(i)); }

    PolishingPaint* polish = nullptr;
    PolishingPaint* paint = nullptr;
};

TEST_F(PolishingPaintTest, PolishingCountsDistinctTexelsAndRestoresTheMetalUnderThem) {
    StartPolishing();
    ASSERT_NE(polish->MainCanvas(0), nullptr);
    EXPECT_EQ(polish->MainCanvas(0)->Texture()->Format(), engine::TextureFormat::RGB24);
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}));
    EXPECT_EQ(polish->polishCount, PaintDisc(4));
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}));
    EXPECT_EQ(polish->polishCount, PaintDisc(4)) << "the same texels never count twice";
    // The centre moves two texels of 64, so the second disc adds 16 new texels to the first 49:
    // the union is 65, where counting both discs in full would give 98.
    polish->PolishPoint(HitAt(polish, {0.5f + 2.0f / kWornSize, 0.5f}));
    EXPECT_EQ(polish->polishCount, Covered(polish, Polish32())) << "overlapping stamps count their union";
    const int metal = polish->MetalCanvas(0)->CountWhere([](Color32 t) { return t == kCleanMetal; });
    EXPECT_EQ(metal, polish->polishCount) << "the metallic map is clean exactly where the texels are";
}

TEST_F(PolishingPaintTest, APolishColourWithAlphaStillCountsOnceOnATextureWithoutAlpha) {
    // Quantised to what the 24-bit copy stores: otherwise every pass would count again.
    tools->polishTexture = FlatTexture(kPolishSize, Color32{240, 240, 245, 128});
    StartPolishing();
    for (int i = 0; i < 3; ++i) polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}));
    EXPECT_EQ(polish->polishCount, PaintDisc(4));
}

TEST_F(PolishingPaintTest, StampsOffTheEdgeAreClippedInBothCopies) {
    // At 16 texels a side against 64 for the worn textures, a texel index that is good in one map
    // can lie outside this one.
    polish->normalMetallicTex = FlatTexture(16, kCleanMetal);
    StartPolishing();
    for (Vec2 uv : {Vec2(0, 0), Vec2(1, 1), Vec2(0.999f, 0), Vec2(0, 0.999f)}) polish->PolishPoint(HitAt(polish, uv));
    EXPECT_EQ(polish->polishCount, Covered(polish, Polish32()));
    // Four whole discs would make 196, so a smaller count shows that the parts past the edges were
    // dropped and not counted.
    EXPECT_LT(polish->polishCount, 4 * PaintDisc(4));
    EXPECT_GT(polish->polishCount, 0);
}

TEST_F(PolishingPaintTest, TheDoneButtonComesOnEveryStampPast85PercentAnd95PercentFinishes) {
    StartPolishing();
    const int disc = PaintDisc(4);
    // In whole numbers 49 * 2 * 100 / 90 is 108. One disc is then 45 %, two are 98 of 108 or about
    // 91 %, between the two limits, and a third brings 147, well past 95 %.
    polish->pointCount = disc * 2 * 100 / 90;  // two discs: 90 %
    polish->PolishPoint(HitAt(polish, {0.25f, 0.25f}));
    EXPECT_FALSE(bench->hud->isShowDoneBtn);
    polish->PolishPoint(HitAt(polish, {0.75f, 0.75f}));
    EXPECT_TRUE(bench->hud->isShowDoneBtn);
    EXPECT_EQ(bench->hud->currPolishingPaint, polish);
    // Cleared by hand before a stamp that leaves the count at 98. The button can come back only if
    // the share is tested on every stamp, not just when the count grows.
    bench->hud->isShowDoneBtn = false;
    polish->PolishPoint(HitAt(polish, {0.75f, 0.75f}));
    EXPECT_TRUE(bench->hud->isShowDoneBtn) << "asked again by a stamp that adds nothing";
    EXPECT_FALSE(polish->IsFinish());
    polish->PolishPoint(HitAt(polish, {0.25f, 0.75f}));
    EXPECT_TRUE(polish->IsFinish()) << "95 %: finished at once";
    EXPECT_EQ(polish->currState, PolishingPaint::state::SelectColor);
    EXPECT_EQ(polish->currTool.Get(), nullptr);
}

TEST_F(PolishingPaintTest, TheDoneButtonFinishesPolishingAtOnceAndShowsTheCleanTexture) {
    StartPolishing();
    // One stamp is 49 of 54, about 91 %: enough for the button, short of the 95 % that would
    // finish without it.
    polish->pointCount = PaintDisc(4) + 5;
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}));
    ASSERT_TRUE(bench->hud->isShowDoneBtn);
    StepFrames(30);  // the button slides in
    bench->hud->ClickDoneBtn(0);
    EXPECT_TRUE(polish->IsFinish());
    auto* m = polish->itemRendererArr[0]->GetMaterial();
    // Texel (0, 0) lies far from the stamp in the middle, so the polish colour there shows that
    // finishing cleaned the whole piece and not just the disc.
    EXPECT_EQ(m->MainTexture()->GetPixel32(0, 0), Polish32());
    EXPECT_EQ(m->GetTexture("_MetallicGlossMap")->GetPixel32(0, 0), kCleanMetal) << "the metallic copy refilled";
}

// The parameter picks the way to the finish: true clicks the Done button, false gets there by
// coverage alone.
class PaintFinishTest : public PolishingPaintTest, public testing::WithParamInterface<bool> {};

TEST_P(PaintFinishTest, PaintingFinishesAThirdOfASecondAfterTheLastStampOrTheButton) {
    {
        const bool byButton = GetParam();
        StartPainting(3);
        // With the button, 29 of 31 is about 94 %, just short of finishing by itself. Without it,
        // 29 of 29 is full coverage.
        paint->pointCount = byButton ? PaintDisc(3) + 2 : PaintDisc(3);
        paint->PaintPoint(HitAt(paint, {0.5f, 0.5f}));
        if (byButton) {
            ASSERT_TRUE(bench->hud->isShowDoneBtn);
            StepFrames(30);
            bench->hud->ClickDoneBtn(0);
        }
        // The state changes at once but IsFinish follows later, so one must not be read as the
        // other. At about 60 frames a second, the 18 frames below make 0.3 s and the next 6 make
        // 0.4 s, on either side of the delay.
        EXPECT_EQ(paint->currState, PolishingPaint::state::SelectColor);
        EXPECT_FALSE(paint->IsFinish()) << "not before 0.35 s";
        StepFrames(18);
        EXPECT_FALSE(paint->IsFinish());
        StepFrames(6);
        EXPECT_TRUE(paint->IsFinish());
        EXPECT_EQ(paint->itemRendererArr[0]->GetMaterial()->MainTexture(), tools->paintTextureArr[3])
            << "the clean texture of the chosen colour";
    }
}
INSTANTIATE_TEST_SUITE_P(CoverageOrButton, PaintFinishTest, testing::Bool());

TEST_F(PolishingPaintTest, ThePaintingTargetIsTheSetCountElseAQuarterAndZeroFinishesWithAWarning) {
    struct Case {
        int pointCount, paintTotalCount, target;
    };
    for (Case c : {Case{400, 0, 100}, Case{400, 250, 250}, Case{401, 0, 100}, Case{3, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.pointCount << " / " << c.paintTotalCount);
        engine::LogCapture log;
        Start({{PartType::Part02}});
        ASSERT_TRUE(RunUntil([&] { return paint->isStartSuccess; }, 120));
        // Both counts are set again in each case, since SelectColor overwrites pointCount with the
        // painting target. It must therefore run after these lines: 401 / 4 is rounded down to
        // 100, and 3 / 4 to 0.
        paint->pointCount = c.pointCount;
        paint->paintTotalCount = c.paintTotalCount;
        paint->SelectColor(0);
        EXPECT_EQ(paint->pointCount, c.target);
        // With a target of 0 there is no share for a stamp to reach, so the part has to finish by
        // itself. The 25 frames leave room for the painting delay.
        if (c.target == 0) {
            EXPECT_TRUE(log.Contains("DoorPaint")) << "the warning names the part";
            StepFrames(25);
            EXPECT_TRUE(paint->IsFinish()) << "no soft lock";
        }
    }
}

TEST_F(PolishingPaintTest, ZeroPolishingTargetFinishesAtOnceWithAWarning) {
    // Capturing begins before the start because the warning comes from starting the part, with no
    // stamp made.
    engine::LogCapture log;
    polish->pointCount = 0;
    Start({{PartType::Part01}, {PartType::Part02}});
    ASSERT_TRUE(RunUntil([&] { return polish->IsFinish(); }, 120));
    EXPECT_TRUE(log.Contains("DoorPolish"));
}

// The alpha of a texel records how much paint a ring has given it: 255 before any, then 255 less
// the weight. Weight 0.5 leaves 128 and 0.8 leaves 51, so a later ring blends only where it would
// lower the alpha further. The disc writes the plain colour with alpha 255, and a texel of exactly
// that colour is left alone. True means that the texel changed.
TEST_F(PolishingPaintTest, TheRingBlendsOnlyMoreStronglyThanBefore) {
    const game::PaintStampRule rule{Color32{200, 0, 0, 255}};
    Color32 p{0, 0, 200, 255};
    EXPECT_TRUE(rule(p, game::QuantiseWeight(0.5f)));
    EXPECT_EQ(p.a, 128);
    const Color32 once = p;
    EXPECT_FALSE(rule(p, game::QuantiseWeight(0.3f))) << "a weaker ring leaves it";
    EXPECT_EQ(p, once);
    EXPECT_FALSE(rule(p, game::QuantiseWeight(0.5f))) << "an equal one too";
    EXPECT_TRUE(rule(p, game::QuantiseWeight(0.8f)));
    EXPECT_EQ(p.a, 51);
    EXPECT_GT(p.r, once.r);
    EXPECT_TRUE(rule(p)) << "the disc paints over any ring";
    EXPECT_EQ(p, (Color32{200, 0, 0, 255}));
    EXPECT_FALSE(rule(p)) << "and counts it once";
    EXPECT_FALSE(rule(p, game::QuantiseWeight(0.9f))) << "the paint colour is never blended";
}

TEST_F(PolishingPaintTest, TheSprayShowsTheChosenColourAndCountsDistinctTexels) {
    StartPainting(3);
    ASSERT_NE(paint->MainCanvas(0), nullptr);
    EXPECT_EQ(paint->MainCanvas(0)->Texture()->Width(), kPolishSize) << "painted on the polished piece";
    for (int i = 0; i < 3; ++i) paint->PaintPoint(HitAt(paint, {0.5f, 0.5f}));
    EXPECT_EQ(paint->polishCount, PaintDisc(3));
    EXPECT_EQ(Covered(paint, Paint32(3)), PaintDisc(3));
    EXPECT_EQ(paint->MainCanvas(0)->Uploads(), 1) << "one upload for the stamp that painted";
}

TEST_F(PolishingPaintTest, APaintingPartAfterPolishingPaintsOnThePolishedTexture) {
    Start({{PartType::Part01}, {PartType::Part02}});
    ASSERT_TRUE(RunUntil([&] { return polish->isStartSuccess && polish->currTool; }, 120));
    // One texel is now enough, so a single stamp finishes the polishing and the painting stage
    // follows in the normal order.
    polish->pointCount = 1;
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}));
    ASSERT_TRUE(polish->IsFinish());
    ASSERT_TRUE(RunUntil([&] { return paint->isStartSuccess; }, 200));
    paint->SelectColor(3);
    auto* m = paint->itemRendererArr[0]->GetMaterial();
    // The canvas must write into the very texture that the material shows, or the paint would not
    // be seen on the piece.
    ASSERT_EQ(paint->MainCanvas(0)->Texture(), m->MainTexture().get());
    paint->PaintPoint(HitAt(paint, {0.5f, 0.5f}));
    // Coordinate 0.5 on a texture of 32 is texel 16. It is painted while the corner keeps the
    // polish colour, so the paint went over the polished texture and not over a blank one.
    EXPECT_EQ(m->MainTexture()->GetPixel32(kPolishSize / 2, kPolishSize / 2), Paint32(3));
    EXPECT_EQ(m->MainTexture()->GetPixel32(0, 0), Polish32());
}

TEST_F(PolishingPaintTest, PiecesSharingACanvasCountOnceWhicheverRendererLeadsTheGroup) {
    engine::GameObject* second = AddPanel("Panel2", {0, 0, 1});
    // The group's primary is listed second among the renderers: the first of the group still owns the canvas.
    for (PolishingPaint* p : {polish, paint})
        p->sameMaterialItem = {p->itemRendererArr[1], p->itemRendererArr[0]};
    (void)second;
    StartPolishing();
    ASSERT_NE(polish->MainCanvas(0), nullptr);
    // AddPanel gave the two panels separate materials. Listing them in sameMaterialItem is what
    // joins them to one canvas and one material.
    EXPECT_EQ(polish->MainCanvas(0), polish->MainCanvas(1));
    EXPECT_EQ(polish->itemRendererArr[0]->SharedMaterial(), polish->itemRendererArr[1]->SharedMaterial());
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}, 0));
    // The same coordinates on the second piece fall on texels already polished through the first,
    // so the count stays at 49.
    polish->PolishPoint(HitAt(polish, {0.5f, 0.5f}, 1));
    EXPECT_EQ(polish->polishCount, PaintDisc(4));
}

TEST_F(PolishingPaintTest, APressThatMovesUnderATenthOfAPixelDoesNothing) {
    StartPolishing();
    const float yaw = root->transform()->LocalEulerAngles().y;
    const Vec3 at(500, 640, 0);
    polish->OnPointDown(at);
    for (int i = 0; i < 10; ++i) {
        // The drag point is about 0.07 px from the press and the same each time, so ten events do
        // not add up to a movement.
        polish->OnDrag(at + Vec3(0.05f, 0.05f, 0));
        StepFrames(1);
    }
    EXPECT_EQ(polish->polishCount, 0);
    EXPECT_EQ(polish->groupRotateSpeed, 0);
    EXPECT_FALSE(dynamic_cast<game::Polisher*>(polish->currTool.Get())->isDoAction);
    EXPECT_FLOAT_EQ(root->transform()->LocalEulerAngles().y, yaw);
}

// The speed is in degrees a second, a quarter of a degree for each pixel between touchX and the
// reference point. On 1080, 690 is 150 px to the right and gives 37.5, and 340 is 200 px to the
// left and gives -50. The point scales with the screen width, the rate does not.
struct TurnCase {
    int width;
    float touchX, speed;
};
class TurnTest : public PolishingPaintTest, public testing::WithParamInterface<TurnCase> {};

// The reference point is 360 of 720: on 1080 it is 540, so the screen's centre stays still.
TEST_P(TurnTest, TheApplianceTurnsByTheFingersOffsetFromTheReferencePointOfThisScreen) {
    {
        const TurnCase c = GetParam();
        GetWorld().screenWidth = c.width;
        for (PolishingPaint* p : {polish, paint}) p->oriScreenPos = Vec3(360, 640, 0);
        StartPainting(3);
        // The press is 30 px left of the end point in each case, so a speed taken from the
        // distance dragged would come out the same for all of them.
        const Vec3 down(c.touchX - 30, 640, 0);
        paint->OnPointDown(down);
        paint->OnDrag(Vec3(c.touchX, 640, 0));
        EXPECT_FLOAT_EQ(paint->groupRotateSpeed, c.speed);
        paint->OnPointUp(Vec3(c.touchX, 640, 0));
    }
}
INSTANTIATE_TEST_SUITE_P(
    Screens, TurnTest,
    testing::Values(TurnCase{720, 460, 25}, TurnCase{720, 360, 0}, TurnCase{1080, 540, 0}, TurnCase{1080, 690, 37.5f},
                    TurnCase{1080, 340, -50}),
    [](const auto& info) { return std::to_string(info.param.width) + "_" + std::to_string(static_cast<int>(info.param.touchX)); });

TEST_F(PolishingPaintTest, HoldingTheFingerTurnsTheApplianceAboutItsVerticalAxis) {
    StartPolishing();
    const float yaw = root->transform()->LocalEulerAngles().y;
    polish->OnPointDown(Vec3(400, 640, 0));
    polish->OnDrag(Vec3(460, 640, 0));  // 100 px right of the reference point: 25 degrees a second
    StepFrames(60);  // the tick's per-frame update
    // No drag event arrives during these 60 frames, about a second: the speed set by the last one
    // keeps being applied until the release sets it to 0.
    const float turned = root->transform()->LocalEulerAngles().y - yaw;
    EXPECT_NEAR(turned, 25.0f, 3.0f);
    polish->OnPointUp(Vec3(460, 640, 0));
    EXPECT_EQ(polish->groupRotateSpeed, 0);
}

TEST_F(PolishingPaintTest, ADragOverThePanelPolishesUnderThePolisher) {
    StartPolishing();
    const Vec2 at = ScreenOf(Vec3(0));
    Hold(at, 1);
    // This goes through the touch input instead of HitAt, so the polisher has to be aimed at the
    // panel before anything is counted.
    MoveTo(at, at + Vec2(60, 0), 20);
    EXPECT_GT(polish->polishCount, 0);
    EXPECT_EQ(polish->polishCount, Covered(polish, Polish32()));
    auto* tool = dynamic_cast<game::Polisher*>(polish->currTool.Get());
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isDoAction);
    Release(at + Vec2(60, 0));
    EXPECT_FALSE(tool->isDoAction);
}

TEST_F(PolishingPaintTest, TheSprayGunHitsWhereItPointsAndPaintsThere) {
    StartPainting(5);
    auto* gun = dynamic_cast<game::SprayGun*>(paint->currTool.Get());
    ASSERT_NE(gun, nullptr);
    const Vec2 at = ScreenOf(Vec3(0));
    Hold(at, 1);
    // The texels painted here depend on the gun's own direction, set by the paintEul ranges in
    // MakePart, and not on a prepared hit.
    MoveTo(at, at + Vec2(40, 20), 20);
    EXPECT_TRUE(gun->isActive);
    EXPECT_GT(Covered(paint, Paint32(5)), 0);
    Release(at + Vec2(40, 20));
    EXPECT_FALSE(gun->isActive);
}

}  // namespace

namespace {

// Screens holding only the banner strip's touch relay.
struct BannerScreens : game::BenchScreens {
    game::BannerTrigger* banner = nullptr;
    // With no HUD there is no Done button to click, so the finish below is made by calling
    // ClickDoneBtn on the part.
    game::LevelHud* Hud() override { return nullptr; }
    void ShowSceneMask() override {}
    void HideSceneMask() override {}
    void OpenLevelPartSuccess(bool) override {}
    game::BannerTrigger* Banner() override { return banner; }
};

// The painting part with the drag-to-turn switch as given; the banner strip is
// enabled only with the switch on, as the overlay does.
class PaintDragTurnTest : public PolishingPaintTest {
protected:
    // The switches and the screens are registered before StartPainting, since the part binds the
    // banner's handlers and halves its brush in the course of it. Registered afterwards, they
    // would come too late.
    void Open(bool dragTurn) {
        dev.isPaintDragRotate = dragTurn;
        game::DevSwitches::SetSource(&dev);
        banner = GetWorld().CreateObject("Banner")->AddComponent<game::BannerTrigger>();
        banner->SetEnabled(dragTurn);
        screens.banner = banner;
        game::BenchScreens::Register(&screens);
        StartPainting();
    }
    // Both registrations point at members of this fixture. This body runs before the members are
    // destroyed, so no pointer to them is left behind.
    ~PaintDragTurnTest() override {
        game::BenchScreens::Register(nullptr);
        game::DevSwitches::SetSource(nullptr);
    }
    // The appliance's turn about Y, in (-180, 180].
    float Angle() const {
        // A yaw of 270 reads as -90, so turns on either side of zero compare as neighbouring
        // numbers without a jump of 360.
        float a = root->transform()->LocalEulerAngles().y;
        return a > 180.0f ? a - 360.0f : a;
    }
    // One drag on the strip per frame, at these x (screen pixels).
    void DragThrough(std::initializer_list<float> xs) {
        // Stepping after each event puts every sample into a frame of its own, which the tests on
        // frame counts rely on.
        for (float x : xs) {
            banner->OnDragged({x, 20});
            StepFrames(1);
        }
    }

    game::DevSwitches dev;
    BannerScreens screens;
    game::BannerTrigger* banner = nullptr;
};

// On the 720-wide test screen a pixel turns 200 / 720 degrees; one drag step counts up to 300 pixels.
constexpr float kPerPixel = 200.0f / 720.0f;

TEST_F(PaintDragTurnTest, DraggingOnTheBannerTurnsTheApplianceAndTheFlingDiesAwayAfterRelease) {
    Open(true);
    EXPECT_EQ(paint->paintRadius, 1) << "halved from 3";
    EXPECT_EQ(paint->paintRangeRadius, 1) << "halved from 2";
    const float start = Angle();
    banner->OnPointerDown({100, 20});
    StepFrames(1);
    DragThrough({160});
    // A drag to the right turns the appliance the negative way: 60 px are 60 * 200 / 720, about
    // 16.7 degrees.
    EXPECT_NEAR(Angle(), start - 60 * kPerPixel, 1e-3f);
    DragThrough({700});  // 540 pixels, counted as 300
    const float held = Angle();
    // The 60 px and the capped 300 px add up to 360, which is 100 degrees. Without the cap it
    // would be 600 px.
    EXPECT_NEAR(held, start - 360 * kPerPixel, 1e-3f);
    StepFrames(3);
    EXPECT_NEAR(Angle(), held, 1e-4f) << "a held finger does not drift";

    // The release one frame after the last drag flings with 6 x both samples.
    paint->speedDataList.clear();
    banner->OnPointerDown({100, 20});
    DragThrough({130, 160});
    banner->OnPointerUp({160, 20});
    // Two samples of 30 px make about 16.7 degrees, and six times that is a fling of 100 degrees a
    // second in the direction of the drag.
    EXPECT_NEAR(paint->currentAngleSpeed, 6.0f * -60 * kPerPixel, 1e-3f);
    float speed = paint->currentAngleSpeed, angle = Angle();
    for (int i = 0; i < 120; ++i) {
        StepFrames(1);
        const float dt = engine::Time::DeltaTime();
        // Each frame takes 5 * dt off the speed. At 60 frames a second that is a twelfth, so 120
        // frames bring 100 degrees a second far below the 0.5 checked after the loop.
        EXPECT_NEAR(paint->currentAngleSpeed, speed * (1 - 5 * dt), 1e-3f);
        speed = paint->currentAngleSpeed;
        EXPECT_LE(Angle(), angle + 1e-4f) << "the fling keeps the drag's direction, frame " << i;
        angle = Angle();
    }
    EXPECT_LT(std::abs(paint->currentAngleSpeed), 0.5f);
    StepFrames(240);
    EXPECT_NEAR(Angle(), angle, 0.5f) << "the turn comes to rest";
}

TEST_F(PaintDragTurnTest, OnlyTheLatestFourSamplesAreKeptAndOnlyThoseOfTheLastFourFramesFling) {
    Open(true);
    banner->OnPointerDown({100, 20});
    const long first = engine::Time::FrameCount();
    // The first drag falls in the same frame as the press, so the six samples carry first to first
    // + 5, and the two oldest are dropped.
    DragThrough({110, 120, 130, 140, 150, 160});
    ASSERT_EQ(paint->speedDataList.size(), 4u);
    EXPECT_EQ(paint->speedDataList.front().frameCount, first + 2);
    EXPECT_EQ(paint->speedDataList.back().frameCount, first + 5);
    for (const auto& d : paint->speedDataList) EXPECT_NEAR(d.speed, -10 * kPerPixel, 1e-4f);
    StepFrames(1);
    // Two frames after the last drag: the samples of first + 4 and + 5 are within the window.
    banner->OnPointerUp({160, 20});
    // The release is in frame first + 7: a sample 3 frames old still counts, one 4 frames old does
    // not. Two samples of 10 px give about -33.3 degrees a second.
    EXPECT_NEAR(paint->currentAngleSpeed, 6.0f * 2 * -10 * kPerPixel, 1e-3f);

    banner->OnPointerDown({160, 20});
    // A press drops the old samples and stops a running fling, so an earlier drag cannot add to
    // the next release.
    EXPECT_TRUE(paint->speedDataList.empty());
    EXPECT_EQ(paint->currentAngleSpeed, 0.0f);
    DragThrough({170, 170});  // a still finger records zero
    EXPECT_EQ(paint->speedDataList.back().speed, 0.0f);
    // Six frames put both samples outside the window, including the one of 10 px that would
    // otherwise cause a fling.
    StepFrames(6);
    banner->OnPointerUp({170, 20});
    EXPECT_EQ(paint->currentAngleSpeed, 0.0f) << "a pause before letting go is no fling";
}

TEST_F(PaintDragTurnTest, WithTheSwitchOffTheBannerIsOffAndTurnsNothing) {
    Open(false);
    EXPECT_FALSE(banner->IsActiveAndEnabled());
    EXPECT_FALSE(banner->onPointDown || banner->onDrag || banner->onPointUp);
    EXPECT_EQ(paint->paintRadius, 3) << "the brush keeps its size";
    EXPECT_FALSE(paint->IsDragRotating());
    const float start = Angle();
    // Neither the strip nor the part's own handlers turn a piece that never bound the strip.
    banner->OnPointerDown({100, 20});
    DragThrough({300, 600});
    paint->OnPointDownBanner({100, 20, 0});
    paint->OnDragBanner({400, 20, 0});
    paint->OnPointUpBanner({400, 20, 0});
    StepFrames(10);
    EXPECT_NEAR(Angle(), start, 1e-4f);
}

TEST_F(PaintDragTurnTest, FinishingThePaintingClearsTheBannerHandlersAndStopsTheTurn) {
    Open(true);
    ASSERT_TRUE(banner->onPointDown && banner->onDrag && banner->onPointUp);
    banner->OnPointerDown({100, 20});
    DragThrough({130, 160});
    banner->OnPointerUp({160, 20});
    ASSERT_NE(paint->currentAngleSpeed, 0.0f);
    // The finish comes in the middle of a fling, so it has to stop the turn as well as unbind the
    // strip. The angle is read straight afterwards, so a single further frame of turning would
    // show.
    paint->ClickDoneBtn();
    EXPECT_FALSE(banner->onPointDown || banner->onDrag || banner->onPointUp);
    const float start = Angle();
    banner->OnPointerDown({100, 20});
    DragThrough({300, 600});
    StepFrames(10);
    EXPECT_NEAR(Angle(), start, 1e-4f) << "neither the fling nor a new drag turns a finished piece";
}

}  // namespace
