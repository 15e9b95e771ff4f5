// A photo of the frame through the bridge: written into the data folder under
// its capture time and handed on for sharing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/store/SettingsStore.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/platform/Platform.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;

namespace {

// Fixture for the photo tests. Members are destroyed in reverse order, so world and the Platform
// component in it go before slate does.
class ScreenshotShareTest : public ::testing::Test {
protected:
    // Makes the given native current before the Platform component is added, so the component
    // never starts out without it. Each test picks its own native this way: one that simulates the
    // desktop, or one that records calls.
    Platform* Bridge(std::shared_ptr<NativeActivity> native) {
        NativeActivity::SetCurrent(std::move(native));
        return world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
    }
    rbtest::PlatformSlate slate;
    engine::World world;
};

TEST_F(ScreenshotShareTest, EveryPhotoGetsItsOwnFileTimeName) {
    // The two initialisers run left to right, so b is the later call and must be strictly greater
    // even when the clock has not moved.
    const long long a = Platform::NextScreenshotTime(), b = Platform::NextScreenshotTime();
    EXPECT_GT(b, a) << "two photos in one tick still differ";
    // 2020-01-01 as a file time: 132223104000000000.
    EXPECT_GT(a, 132223104000000000LL);
    EXPECT_EQ(Platform::ScreenshotPath("/data", 133000000000000000LL), "/data/133000000000000000.png");
}

TEST_F(ScreenshotShareTest, ThePhotoIsWrittenToTheDataFolderAndShared) {
    engine::OffscreenContext gl(64, 48);
    if (!gl.IsOpen()) GTEST_SKIP() << "no off-screen GL ES 3 context: " << gl.Error();
    world.screenWidth = 64;
    world.screenHeight = 48;
    auto& rs = world.GetSystem<engine::RenderSystem>();
    // Rendering has to be on before the routine reaches the frame's end; the last test leaves it
    // off and gets no photo.
    ASSERT_TRUE(rs.EnableGpu());
    auto* cam = world.CreateObject("Camera")->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = {1, 0.5f, 0, 1};
    auto sim = std::make_shared<DesktopNativeSim>();
    Platform* bridge = Bridge(sim);

    engine::LogCapture log;
    int started = 0;
    std::vector<std::string> paths;
    // The lambdas capture locals by reference, which holds because the single Step below finishes
    // the routine inside this scope. Sharing is started from the completion callback, where the
    // path is first known.
    bridge->StartRoutine(Platform::TakeScreenshot([&] { ++started; },
                                                  [&](const std::string& path) {
                                                      paths.push_back(path);
                                                      Platform::ShareImage(path, "My repair", 0);
                                                  }));
    EXPECT_EQ(started, 1) << "onStart runs at once";
    EXPECT_TRUE(paths.empty()) << "the photo waits for the frame's end";
    world.Step(1.0f / 60);
    ASSERT_EQ(paths.size(), 1u);
    const std::filesystem::path file(paths[0]);
    EXPECT_EQ(file.parent_path(), std::filesystem::path(engine::SettingsStore::DataDir()));
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_EQ(sim->Screen().toast, "Wait a moment, we are taking a photo..");

    // Read in binary mode so that no newline translation can alter the image bytes before
    // decoding.
    std::ifstream in(paths[0], std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto picture = engine::Texture::Decode(bytes.str(), paths[0], &error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_EQ(picture->Width(), 64);
    EXPECT_EQ(picture->Height(), 48);
    // The scene has only a camera, so the clear colour fills the frame and any pixel inside 64x48
    // would do.
    const engine::Color32 c = picture->GetPixel32(10, 10);
    EXPECT_EQ(c.r, 255);
    // 0.5 * 255 is 127.5, which may become 127 or 128, hence the tolerance of 1.
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_EQ(c.b, 0);
    EXPECT_TRUE(log.Contains("native sim: shares " + paths[0], engine::LogLevel::Info));

    // A second photo is a second file.
    bridge->StartRoutine(Platform::TakeScreenshot(nullptr, [&](const std::string& p) { paths.push_back(p); }));
    world.Step(1.0f / 60);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_TRUE(std::filesystem::exists(paths[0]));
    EXPECT_TRUE(std::filesystem::exists(paths[1]));
}

// Headless nothing is drawn: the failure is said, nothing is handed on as a photo.
TEST_F(ScreenshotShareTest, WithoutARenderedFrameNoPhotoIsClaimed) {
    auto native = std::make_shared<rbtest::RecordingNative>();
    Platform* bridge = Bridge(native);
    engine::LogCapture log;
    bool finished = false;
    bridge->StartRoutine(Platform::TakeScreenshot(nullptr, [&](const std::string&) { finished = true; }));
    world.Step(1.0f / 60);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(log.Contains("not taken: no frame was rendered", engine::LogLevel::Error));
    // The whole call list is compared, so a share call or a second toast would also fail here.
    EXPECT_EQ(native->Methods(), (std::vector<std::string>{"showToastLong"}));
}

}  // namespace
