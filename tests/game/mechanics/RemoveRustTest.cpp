/*
 * Checks two ways of taking rust off a part by making texels of its texture transparent: a tool
 * moved over the layer, and a finger rubbing it. Both keep a running alphaCount, which the tests
 * compare with the texels whose alpha is really 0, so counting a texel twice shows up. A part has
 * to be listed as broken and to have started before touches work on it. With the tool, the share
 * of totalRustCount decides the finish; with the finger, the filling of a fast stroke along a
 * curve is also tested by itself.
 */
#include "game/mechanics/RemoveRust.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "game/mechanics/Rust.h"
#include "game/tools/SurfaceTools.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using game::PartType;
using game::RemoveRust;

namespace {

constexpr int kRustSize = 64;
// Fully opaque, because alpha 0 is the mark of a cleared texel.
constexpr Color32 kRust{140, 70, 35, 255};

// A rust layer: a 4 x 4 quad facing the camera at the part's place, with a mesh collider for texture coordinates.
engine::GameObject* MakeRustLayer(engine::World& world, engine::Transform* parent, const std::string& name) {
    engine::GameObject* layer = world.CreateObject(name, parent);
    auto mesh = engine::MeshPrimitives::Quad({4, 4});
    layer->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto mat = std::make_shared<engine::Material>("Transparent");
    auto tex = std::make_shared<engine::Texture>(kRustSize, kRustSize, engine::TextureFormat::RGBA32, false);
    tex->SetPixels32(std::vector<Color32>(static_cast<size_t>(kRustSize) * kRustSize, kRust));
    mat->SetMainTexture(tex);
    layer->AddComponent<engine::MeshRenderer>(mat);
    layer->AddComponent<engine::MeshCollider>()->sharedMesh = mesh;
    return layer;
}

// Worked out apart from the code under test: 49 texels for radius 4 and 29 for radius 3.
int DiscOf(int r) {
    int n = 0;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) n += x * x + y * y <= r * r;
    return n;
}

class RemoveRustTest : public MechanicsFixture {
protected:
    RemoveRustTest() {
        rust = AddPart<RemoveRust>("BackPanel", 1, PartType::Part04, {0, 0, 0});
        rust->toolId = 5;
        rust->toolPos = Vec3(0, 0, -1);
        rust->toolScale = Vec3(1);
        rust->radius = 4;
        rust->changeColorRadius = 2;
        // This is every texel of the layer, 4096. A stamp of 49 is just over 1 %, so a test
        // finishes by grinding only if it sets a smaller total.
        rust->totalRustCount = kRustSize * kRustSize;
        engine::GameObject* layer = MakeRustLayer(GetWorld(), rust->transform(), "RustLayer");
        rust->mRenderer = layer->GetComponent<engine::MeshRenderer>();
        rust->rustCollider = layer->GetComponent<engine::MeshCollider>();
    }
    // A part is broken when the stage lists its type. Listing Part02 instead leaves this Part04
    // whole, and then there is no tool to wait for.
    void Start(bool broken = true) {
        Begin({{0, 1}, {1, 0}}, {{broken ? PartType::Part04 : PartType::Part02}});
        if (broken) {
            ASSERT_TRUE(RunUntil([&] { return rust->isStartSuccess && rust->currTool; }, 60));
            StepFrames(25);  // the tool pops in
        }
    }
    int Cleared() const {
        return rust->Canvas().CountWhere([](Color32 p) { return p.a == 0; });
    }
    game::RustRemover* Tool() const { return dynamic_cast<game::RustRemover*>(rust->currTool.Get()); }
    // Moves the finger so that the tool's screen point moves by `by` pixels.
    const Vec2 grab{360, 500};
    RemoveRust* rust = nullptr;
};

TEST_F(RemoveRustTest, APressWithNoOrOneDragEventRemovesNothing) {
    Start();
    rust->OnPointDown(Vec3(grab, 0));
    EXPECT_TRUE(rust->isPointDown);
    rust->OnPointUp(Vec3(grab, 0));
    EXPECT_FALSE(rust->isPointDown);
    Hold(grab, 0);  // the press frame brings the first drag event, which only marks the press as moving
    EXPECT_TRUE(rust->twoPoints);
    EXPECT_EQ(rust->alphaCount, 0);
    EXPECT_EQ(Cleared(), 0);
    StepFrames(1);  // the second one grinds
    EXPECT_EQ(rust->alphaCount, DiscOf(4));
    Release(grab);
    EXPECT_FALSE(rust->twoPoints);
}

TEST_F(RemoveRustTest, GroundTexelsNeverCountAgainNorKeepTheToolWorking) {
    Start();
    Hold(grab, 1);
    ASSERT_EQ(rust->alphaCount, DiscOf(4));
    EXPECT_EQ(Cleared(), rust->alphaCount);
    ASSERT_NE(Tool(), nullptr);
    EXPECT_TRUE(Tool()->isActive);
    StepFrames(3);  // held still over bare metal: the drag keeps coming
    EXPECT_EQ(rust->alphaCount, DiscOf(4));
    // The tool stops although the finger is still down: isActive follows whether rust is being
    // taken off, not whether the screen is pressed.
    EXPECT_FALSE(Tool()->isActive);
    // Moving on takes more rust and starts the tool again.
    MoveTo(grab, grab + Vec2(60, 0), 6);
    EXPECT_GT(rust->alphaCount, DiscOf(4));
    EXPECT_TRUE(Tool()->isActive);
    EXPECT_EQ(Cleared(), rust->alphaCount);
    Release(grab + Vec2(60, 0));
    EXPECT_FALSE(Tool()->isActive);
}

TEST_F(RemoveRustTest, AHitOnAnotherColliderOrOffTheLayerStopsTheTool) {
    // A bracket in front of the right half of the layer.
    engine::GameObject* bracket = GetWorld().CreateObject("Bracket");
    // The bracket covers x from 1 to 2, and its front at z = -0.35 lies between the tool at -1 and
    // the layer at 0, so it is met first.
    bracket->transform()->SetPosition({1.5f, 0, -0.3f});
    bracket->AddComponent<engine::BoxCollider>()->size = Vec3(1, 4, 0.1f);
    Start();
    Hold(grab, 1);
    ASSERT_TRUE(Tool()->isActive);
    const int before = rust->alphaCount;
    const Vec2 toolAt = ScreenOf(rust->currTool->transform()->Position());
    // The tool keeps its offset from the finger. To bring the tool to a point, the finger moves
    // from grab by the difference between that point and where the tool is now.
    const Vec2 overBracket = grab + (ScreenOf({1.5f, 0, 0}) - toolAt);
    MoveTo(grab, overBracket, 1);
    EXPECT_FALSE(Tool()->isActive);
    EXPECT_EQ(rust->alphaCount, before);
    // The quad reaches 2 units up from its centre, so 2.6 is past its edge.
    const Vec2 offTheLayer = grab + (ScreenOf({0, 2.6f, 0}) - toolAt);
    MoveTo(overBracket, offTheLayer, 1);
    EXPECT_FALSE(Tool()->isActive);
    EXPECT_EQ(rust->alphaCount, before);
    Release(offTheLayer);
}

TEST_F(RemoveRustTest, NinetyFivePercentFinishesWhilePressedAndLaterPressesAreIgnored) {
    rust->totalRustCount = DiscOf(4);  // one stamp is all of it
    Start();
    // Beyond the target but with no finger down: not finished.
    rust->SetTexturePixel(10, 10);
    EXPECT_GE(rust->GetTransparentPercent(), RemoveRust::kFinishShare);
    EXPECT_FALSE(rust->isFinished);
    Hold(grab, 2);
    EXPECT_TRUE(rust->isFinished);
    EXPECT_FALSE(rust->mRenderer->Enabled());
    // Finishing ends the press by itself, while the finger is still on the screen.
    EXPECT_FALSE(rust->isPointDown);
    EXPECT_TRUE(rust->IsFinish());
    EXPECT_FALSE(Tool()->isActive);
    Release(grab);
    StepFrames(40);
    EXPECT_FALSE(rust->currTool->gameObject()->ActiveSelf()) << "the tool is put away";
    Hold(grab, 2);
    EXPECT_FALSE(rust->isPointDown);
    Release(grab);
}

TEST_F(RemoveRustTest, NothingToCountFinishesAtOnceWithAWarningNamingThePart) {
    rust->totalRustCount = 0;
    engine::LogCapture log;
    // The first start leaves the part whole, and the Begin after it lists the part as broken. With
    // a total of 0 no amount of grinding could reach a share, so the part has to finish without a
    // touch.
    Start(false);
    Begin({{0, 1}, {1, 0}}, {{PartType::Part04}});
    ASSERT_TRUE(RunUntil([&] { return rust->IsFinish(); }, 60));
    EXPECT_TRUE(log.Contains("BackPanel", engine::LogLevel::Warning));
    EXPECT_FALSE(rust->mRenderer->Enabled());
}

TEST_F(RemoveRustTest, ANotBrokenPartShowsNoRust) {
    Start(false);
    EXPECT_FALSE(rust->mRenderer->Enabled());
    // A part that is not broken gets no working copy, so currTexture may be null even after the
    // start.
    EXPECT_EQ(rust->currTexture, nullptr);
}

TEST_F(RemoveRustTest, TheWorkingCopyLeavesTheAuthoredTextureAlone) {
    // Fetched before the start, because afterwards the renderer shows currTexture in its place.
    // Grinding the authored texture itself would spoil it for whatever else uses it.
    auto authored = rust->mRenderer->SharedMaterial()->MainTexture();
    Start();
    Hold(grab, 3);
    Release(grab);
    EXPECT_GT(rust->alphaCount, 0);
    EXPECT_EQ(authored->GetPixel32(32, 32), kRust);
    EXPECT_EQ(rust->mRenderer->GetMaterial()->MainTexture(), rust->currTexture);
}

TEST_F(RemoveRustTest, TheDeveloperPassEndsAsGrindingDoes) {
    Start();
    // No touch comes before this call, so the hidden layer, the finish and the tool put away all
    // have to follow from it alone.
    rust->TestPassPart();
    EXPECT_TRUE(rust->isFinished);
    EXPECT_TRUE(rust->IsFinish());
    EXPECT_FALSE(rust->mRenderer->Enabled());
    StepFrames(40);
    EXPECT_FALSE(rust->currTool->gameObject()->ActiveSelf());
}

// The finger-rubbed variant.
class RubRustTest : public MechanicsFixture {
protected:
    RubRustTest() {
        rub = AddPart<game::Rust>("Plate", 1, PartType::Part04, {0, 0, 0});
        engine::GameObject* layer = MakeRustLayer(GetWorld(), rub->transform(), "Layer");
        rub->meshRenderer = layer->GetComponent<engine::MeshRenderer>();
        rub->meshFilter = layer->GetComponent<engine::MeshFilter>();
        rub->rustCollider = layer->GetComponent<engine::MeshCollider>();
        rub->radius = 3;
        rub->changeColorRadius = 1;
        Begin({{0, 1}, {1, 0}}, {{PartType::Part04}});
        // The fields are set before Begin because the part starts from them. EXPECT is used since
        // ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(RunUntil([&] { return rub->isStartSuccess; }, 60));
    }
    int Cleared() const { return rub->Canvas().CountWhere([](Color32 p) { return p.a == 0; }); }
    game::Rust* rub = nullptr;
};

// The distance is in pixels from the last point to the touch, and the number of points is one more
// than the steps: 99 / 25 rounds down to 3 steps and so 4 points, while 900 is held at 10 steps
// and 11 points.
struct CurveCase {
    float distance;
    size_t points;
};
class RustCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(RustCurveTest, StrokesAreFilledAlongTheCurveInRadiusSteps) {
    const Vec3 last(100, 100, 0), penult(80, 90, 0), touch(100 + GetParam().distance, 100, 0);
    const auto pts = game::Rust::CurvePoints(last, penult, touch, 25);
    ASSERT_EQ(pts.size(), GetParam().points);
    EXPECT_EQ(pts.front(), last);
    EXPECT_EQ(pts.back(), touch);
    if (pts.size() >= 3) {
        const float t = 1.0f / static_cast<float>(pts.size() - 1);
        // A quadratic curve from last to touch, with penult as the control point that pulls it
        // aside. At a distance of 50 t is 0.5, and the middle point comes out at (102.5, 95).
        const Vec3 want = last * ((1 - t) * (1 - t)) + penult * (2 * t * (1 - t)) + touch * (t * t);
        EXPECT_NEAR(pts[1].x, want.x, 1e-3f);
        EXPECT_NEAR(pts[1].y, want.y, 1e-3f);
    }
}

// n = floor(distance / 25): 0 and 1 give one step, 10 at most.
INSTANTIATE_TEST_SUITE_P(Steps, RustCurveTest,
                         ::testing::Values(CurveCase{2, 2}, CurveCase{30, 2}, CurveCase{50, 3}, CurveCase{99, 4},
                                           CurveCase{250, 11}, CurveCase{900, 11}));

TEST_F(RubRustTest, APressStampsAndASecondMovingDragFillsTheStroke) {
    const Vec2 at = ScreenOf({0, 0, 0});
    Hold(at, 0);
    const int pressed = rub->alphaCount;
    // Unlike the tool, the finger takes rust off with the press itself, before any drag event.
    EXPECT_EQ(pressed, DiscOf(3));
    MoveTo(at, at + Vec2(0.5f, 0), 1);  // the first drag event only records
    EXPECT_EQ(rub->alphaCount, pressed);
    MoveTo(at + Vec2(0.5f, 0), at + Vec2(1.2f, 0), 1);  // within a pixel of the last: recorded only
    EXPECT_EQ(rub->alphaCount, pressed);
    MoveTo(at + Vec2(1.2f, 0), at + Vec2(120, 0), 1);
    // One event spans almost 119 px. More than one further disc of 29 shows that the gap was
    // filled, and not only its end stamped.
    EXPECT_GT(rub->alphaCount, pressed + DiscOf(3));
    EXPECT_EQ(Cleared(), rub->alphaCount);
    Release(at + Vec2(120, 0));
}

TEST_F(RubRustTest, OnlyTheRustLayerIsStampedNotWhatLiesInFrontOfIt) {
    // A box in front of the layer's centre has texture coordinates (0, 0) of its own: nothing may land there.
    engine::GameObject* box = GetWorld().CreateObject("Box");
    box->transform()->SetPosition({0, 0, -0.5f});
    box->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f, 0.5f, 0.1f);
    const Vec2 at = ScreenOf({0, 0, 0});
    Hold(at, 0);
    EXPECT_EQ(rub->alphaCount, 0);
    // The texel is read as well as the count, so a stamp that went uncounted would still be
    // noticed.
    EXPECT_EQ(rub->texture->GetPixel32(0, 0), kRust);
    Release(at);
}

}  // namespace
