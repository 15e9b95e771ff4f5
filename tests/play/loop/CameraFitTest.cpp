// The game's cameras widen their view on phones taller than the reference
// shape, so the appliance keeps its width on the screen.
#include "LoopFixture.h"
#include "game/presentation/MainCamera.h"

namespace {

// Launches the whole game at a given screen size and reads the field of view of its two cameras
// once the home screen is up. The size goes in through the fixture's constructor, and the factor
// is the widening expected over the base angle of 50.
struct CameraFitCase {
    int width, height;
    float factor;
};

class CameraFitTest : public looptest::LoopTest, public ::testing::WithParamInterface<CameraFitCase> {
protected:
    static engine::HeadlessApp::Options Size(const CameraFitCase& c) {
        engine::HeadlessApp::Options o;
        o.width = c.width;
        o.height = c.height;
        return o;
    }
    CameraFitTest() : LoopTest(Size(GetParam())) {}
};

TEST_P(CameraFitTest, MainAndFrontCamerasShareTheWidenedView) {
    Launch();
    ASSERT_TRUE(WaitFor(game::UIType::MainUI, 400));
    auto* main = game::MainCamera::InstanceOrNull();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->mCamera && main->frontCamera);
    // For 1080 by 2340 this expects 50 * 1.21875 = 60.9375.
    EXPECT_NEAR(main->mCamera->fieldOfView, 50.0f * GetParam().factor, 1e-3f);
    EXPECT_FLOAT_EQ(main->frontCamera->fieldOfView, main->mCamera->fieldOfView)
        << "tools and lifted parts must line up with the appliance";
}

// The tall phone's factor is its shape over 16:9: (2340 / 1080) / (1280 / 720) = 1.21875. The
// tablet would come to 0.75, but its expected factor stays at 1, so the view never narrows.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, CameraFitTest,
                         ::testing::Values(CameraFitCase{720, 1280, 1.0f}, CameraFitCase{1080, 2340, 1.21875f},
                                           CameraFitCase{1536, 2048, 1.0f}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
