// The sample prefab under content/Sample: nested objects and prefabs,
// primitives, materials, colliders and a component with references. It
// loads, instantiates twice, renders off-screen and dumps.
#include <gtest/gtest.h>


#include <filesystem>


#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabDump.h"
#include "engine/prefab/Turntable.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {
class SampleTest : public ::testing::Test {
protected:
    // The path from the build's RB_SOURCE_DIR makes the real sample content load without relying
    // on the working directory; TearDown puts the static root back.
    void SetUp() override { Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content"); }
    void TearDown() override { Resources::SetContentRoot("content"); }
};

}  // namespace

TEST_F(SampleTest, LoadsCleanlyAndTwoCopiesTurnTheirOwnBodies) {
    ContentProblemCapture capture;
    auto sample = Prefab::Load("Sample/Sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(capture.Problems().empty()) << capture.Lines().front();
    World world;
    GameObject* a = sample->Instantiate(world);
    GameObject* b = sample->Instantiate(world);
    b->transform()->SetLocalPosition(Vec3(1.5f, 0, 0));
    // Both copies go through the same checks with paths resolved from their own root, so a
    // reference that crossed into the other copy would fail.
    for (GameObject* copy : {a, b}) {
        auto* t = copy->GetComponent<Turntable>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->target, copy->FindChild("Stand/Body")->transform());
        ASSERT_EQ(t->showWhileTurning.size(), 1u);
        EXPECT_EQ(t->showWhileTurning[0].Get(), copy->FindChild("Stand/Glow"));
        // Nested prefab copies with their own collider fitted to the mesh.
        GameObject* screw = copy->FindChild("Stand/Body/Door/Screw2");
        ASSERT_NE(screw, nullptr);
        EXPECT_NE(screw->FindChild("Slot"), nullptr);
        ASSERT_NE(screw->GetComponent<SphereCollider>(), nullptr);
        EXPECT_FLOAT_EQ(screw->GetComponent<SphereCollider>()->radius, 0.03f);
        EXPECT_EQ(Resources::PathOf(screw->GetComponent<MeshRenderer>()->SharedMaterial().get()), "Sample/Steel");
        EXPECT_EQ(copy->FindChild("Stand/Body/Door")->Layer(), 9);
    }
    // Turning one copy's body leaves the other's alone.
    a->GetComponent<Turntable>()->degreesPerSecond = 0;
    // Taken after the first copy was stopped and before any step, so the turn of the second is
    // measured from here.
    Quat before = b->FindChild("Stand/Body")->transform()->LocalRotation();
    // 30 steps of 1/30 second make one second, in which the second copy turns about 20 degrees.
    // The first has speed 0 and keeps the angle it was loaded with; 335 is the same heading as
    // -25.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 30);
    EXPECT_NEAR(math::Angle(before, b->FindChild("Stand/Body")->transform()->LocalRotation()), 20.0f, 0.5f);
    EXPECT_NEAR(a->FindChild("Stand/Body")->transform()->LocalEulerAngles().y, 335.0f, 0.01f);
    EXPECT_FALSE(a->FindChild("Stand/Glow")->ActiveSelf()) << "shown only while turning";
    EXPECT_TRUE(b->FindChild("Stand/Glow")->ActiveSelf());

    // The indent grows by two spaces per level: Door is at Stand/Body/Door, three levels down, so
    // its line starts with six. References are printed as paths from the dumped root.
    std::string dump = DumpTree(*a);
    for (const char* line : {"Sample\n", "  + Turntable\n", "      target = \"Stand/Body\"\n",
                             "      showWhileTurning = [\"Stand/Glow\"]\n", "      Door  [layer 9]\n",
                             "              sharedMaterials = [\"Sample/Steel\"]\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << "missing: " << line << "in:\n" << dump;
}

TEST_F(SampleTest, RendersOffScreen) {
    const int w = 360, h = 640;
    // Declared before the world, so C++ destroys it after the world.
    engine::OffscreenContext gl(w, h);
    // A machine without such a context skips the test instead of failing it; GTEST_SKIP also
    // returns from the function.
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    World world;
    world.screenWidth = w;
    world.screenHeight = h;
    RenderSystem& rs = world.GetSystem<RenderSystem>();
    ASSERT_TRUE(rs.EnableGpu());
    GameObject* camObj = world.CreateObject("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color(0.1f, 0.1f, 0.12f, 1);
    // x = 0.75 is half of the 1.5 offset given to the second copy, which aims the view between the
    // two.
    camObj->transform()->SetPosition(Vec3(0.75f, 1.3f, -4.6f));
    camObj->transform()->LookAt(Vec3(0.75f, 0.45f, 0));
    auto sample = Prefab::Load("Sample/Sample");
    ASSERT_NE(sample, nullptr);
    sample->Instantiate(world);
    sample->Instantiate(world)->transform()->SetLocalPosition(Vec3(1.5f, 0, 0.5f));
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 30);
    rs.RenderFrame();
    std::vector<Color32> px;
    int rw = 0, rh = 0;
    ASSERT_TRUE(rs.ReadScreen(px, rw, rh));
    // Something other than the clear colour covers a good part of the screen.
    size_t covered = 0;
    // The background's red 0.1 * 255 = 25.5 rounds to 26 and its blue 0.12 * 255 = 30.6 to 31. A
    // pixel counts when red is outside 18..34 or blue outside 23..39, which leaves room for
    // rounding.
    for (auto& p : px)
        if (std::abs(p.r - 26) > 8 || std::abs(p.b - 31) > 8) ++covered;
    // At 360 by 640 there are 230400 pixels, so more than 11520 must be covered.
    EXPECT_GT(covered, px.size() / 20);
    std::filesystem::create_directories(std::string(RB_BINARY_DIR) + "/screenshots");
    EXPECT_TRUE(rs.SaveScreenshot(std::string(RB_BINARY_DIR) + "/screenshots/prefab_sample.png"));
}
