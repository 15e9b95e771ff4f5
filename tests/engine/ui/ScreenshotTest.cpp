/*
 * Renders the demo interface off screen at two portrait sizes, checks two pixels and the batching,
 * and saves a picture of each size. The context must be open before the render system turns to the
 * GPU, and a frame must be rendered before the pixels are read back. Without a context the test is
 * skipped rather than failed.
 */
#include <gtest/gtest.h>


#include <filesystem>


#include "engine/core/World.h"
#include "engine/demo/UIDemo.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {
}  // namespace

class UIScreenshotTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// Draws the demo screen after a 3D camera and writes it as a PNG for people to look at.
TEST_P(UIScreenshotTest, DemoScreenDrawsOverTheCamera) {
    auto [w, h] = GetParam();
    engine::OffscreenContext gl(w, h);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    World world;
    world.screenWidth = w;
    world.screenHeight = h;
    RenderSystem& rs = world.GetSystem<RenderSystem>();
    ASSERT_TRUE(rs.EnableGpu());
    auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color(0.20f, 0.28f, 0.36f, 1);
    ui::BuildUIDemo(world);
    for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
    rs.RenderFrame();
    std::vector<Color32> px;
    int rw = 0, rh = 0;
    ASSERT_TRUE(rs.ReadScreen(px, rw, rh));
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // The panel's middle is light, the top-left corner shows the camera's clear colour.
    float scale = w / 720.0f;
    // Rows run from the bottom up. At 720 x 1280 the scale is 1 and this is row 700, column 80; at
    // 1080 x 2340 it is 1.5, which gives row 1260, column 120.
    Color32 centre = px[static_cast<size_t>((h / 2 + static_cast<int>(60 * scale)) * w + w / 2 - static_cast<int>(280 * scale))];
    Color32 corner = px[static_cast<size_t>((h - 5) * w + 5)];
    EXPECT_GT(centre.r, 200);
    // The clear colour's red is 0.20, and 0.20 * 255 = 51.
    EXPECT_NEAR(corner.r, 51, 3);
    const auto& list = world.GetSystem<ui::UISystem>().LastDrawList();
    // Passes when a batch holds more than two elements on average: 100 elements may take 49
    // batches but not 50.
    EXPECT_LT(list.batches.size() * 2, static_cast<size_t>(list.elementCount)) << "sprites and glyphs batch into a few draws";
    std::filesystem::create_directories(std::string(RB_BINARY_DIR) + "/screenshots");
    std::string path = std::string(RB_BINARY_DIR) + "/screenshots/ui_demo_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    EXPECT_TRUE(rs.SaveScreenshot(path));
}

INSTANTIATE_TEST_SUITE_P(Screens, UIScreenshotTest, ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}));
