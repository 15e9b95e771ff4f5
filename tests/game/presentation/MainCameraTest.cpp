/*
 * Drives the main camera through its game view, scene view and look-at moves, and checks where it
 * ends up, when its callbacks run and when it listens to touches. A workbench supplies the camera
 * objects, and stepped frames let tweens and easing run. Touches are broadcast as events in the
 * order press, drag, release, because a swing is measured from the press. Two tests check computed
 * values instead: the field of view for a screen size and the pose that frames a box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/events/EventCenter.h"
#include "game/base/CommondCenter.h"
#include "game/base/ConstantVar.h"
#include "game/presentation/FitCameraFOV.h"
#include "tests/fixtures/appliance/Workbench.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using engine::Vec3;
using State = game::MainCamera::State;
using Msg = game::ConstantVar::Messenger;

namespace {

class MainCameraTest : public PlayTest {
protected:
    // The pose passed to the workbench becomes the remembered game view. The scene pose is written
    // by hand, so the swing tests know their starting yaw of 130.
    MainCameraTest() {
        bench.emplace(GetWorld(), Vec3(0, 1, -10), Vec3(10, 0, 0));
        cam = bench->mainCamera;
        cam->sceneCameraPos = Vec3(2, 3, 4);
        cam->sceneCameraEul = Vec3(10, 130, 0);
    }
    // The bench is taken down explicitly while the world owned by the base class still exists.
    ~MainCameraTest() override { bench.reset(); }
    // This reads the camera's real yaw, which lags behind targetEul while the view eases.
    float Yaw() const { return bench->cameraObject->transform()->EulerAngles().y; }

    std::optional<Workbench> bench;
    game::MainCamera* cam = nullptr;
};

TEST_F(MainCameraTest, CreationRemembersTheGameViewPose) {
    EXPECT_EQ(cam->successCameraPos, Vec3(0, 1, -10));
    EXPECT_NEAR(cam->successCameraEul.x, 10.0f, 1e-3f);
    EXPECT_EQ(cam->CurrState(), State::game);
    EXPECT_FLOAT_EQ(cam->defaultFieldOfView, bench->camera->fieldOfView);
}

TEST_F(MainCameraTest, MoveToRunsItsCallbackOnceWhenTheRotationEnds) {
    int called = 0;
    // The move lasts one second, or 60 frames: the first check falls halfway, the second 10 frames
    // past the end, and the last 60 frames would reveal a repeated callback.
    cam->MoveTo(Vec3(1, 2, 3), Vec3(0, -30, 0), [&] { ++called; }, 1.0f, engine::tween::Ease::InOutSine);
    StepFrames(30);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(cam->IsAt(Vec3(1, 2, 3), Vec3(0, -30, 0)));
    StepFrames(40);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(cam->IsAt(Vec3(1, 2, 3), Vec3(0, 330, 0))) << "-30 and 330 are the same pose";
    StepFrames(60);
    EXPECT_EQ(called, 1);
}

TEST_F(MainCameraTest, SceneViewSubscribesAndGameViewUnsubscribes) {
    bool arrived = false;
    cam->ChangeToSceneView([&] { arrived = true; });
    // The camera does not listen during the flight; the subscription is there once it has arrived,
    // so a touch on the way cannot start a swing.
    EXPECT_FALSE(cam->IsSubscribed());
    ASSERT_TRUE(RunUntil([&] { return arrived; }, 120));
    EXPECT_EQ(cam->CurrState(), State::scene);
    EXPECT_EQ(game::CommondCenter::SubscriptionCount(cam), 1);
    EXPECT_TRUE(cam->IsAt(cam->sceneCameraPos, cam->sceneCameraEul));

    int again = 0;
    cam->ChangeToSceneView([&] { ++again; });  // already there: at once, no tween
    EXPECT_EQ(again, 1);

    bool back = false;
    cam->ChangeToGameView([&] { back = true; });
    // Going back works the other way round: the state changes and the subscription ends at once,
    // before the tween has run.
    EXPECT_EQ(cam->CurrState(), State::game);
    EXPECT_EQ(game::CommondCenter::SubscriptionCount(cam), 0);
    ASSERT_TRUE(RunUntil([&] { return back; }, 120));
    EXPECT_TRUE(cam->IsAt(cam->successCameraPos, cam->successCameraEul));
    int inGame = 0;
    cam->ChangeToGameView([&] { ++inGame; });
    EXPECT_EQ(inGame, 1);
}

// Drags in reference pixels to the left of the press, from a start yaw.
TEST_F(MainCameraTest, SwingClampsWhileDraggingAndSnapsBackOnRelease) {
    struct Case {
        float startYaw, dragLeft, whileDragging, afterRelease;
    };
    // Ten reference pixels make one degree. From 143, a drag of 100 asks for 153, is held at 150.2
    // while dragging and falls back to 145.2 on release. From 126, the opposite drag asks for 116,
    // is held at 119.7 and returns to 124.7. So a drag may pass the resting range of 124.7 to
    // 145.2 by 5 degrees on each side.
    const Case cases[] = {
        {130, 100, 140, 140},
        {143, 100, 150.2f, 145.2f},
        {126, -100, 119.7f, 124.7f},
        {135, 0, 135, 135},
    };
    for (const Case& c : cases) {
        cam->sceneCameraEul = Vec3(10, c.startYaw, 0);
        // The jump puts the camera at the case's start yaw without a tween, so the press that
        // follows begins exactly there.
        cam->ChangeToSceneViewImmediately();
        engine::EventCenter::Broadcast(Msg::OnPointDown, Vec3(400, 600, 0));
        engine::EventCenter::Broadcast(Msg::OnDrag, Vec3(400 - c.dragLeft, 600, 0));
        EXPECT_NEAR(cam->targetEul.y, c.whileDragging, 1e-3f) << c.startYaw << " " << c.dragLeft;
        EXPECT_EQ(cam->targetEul.z, 0.0f);
        engine::EventCenter::Broadcast(Msg::OnPointUp, Vec3(400 - c.dragLeft, 600, 0));
        EXPECT_NEAR(cam->targetEul.y, c.afterRelease, 1e-3f) << c.startYaw << " " << c.dragLeft;
        // The view eases toward the target, a fraction per frame.
        float before = Yaw();
        StepFrames(1);
        // With no drag the target equals the present yaw, so no movement is expected in that row.
        if (c.dragLeft != 0) {
            EXPECT_NE(Yaw(), before);
        }
        // Ten seconds of frames let the easing come within the tolerance.
        StepFrames(600);
        EXPECT_NEAR(Yaw(), c.afterRelease, 0.05f);
    }
}

TEST_F(MainCameraTest, SwingScalesWithTheScreenWidth) {
    // The reference is 720 wide, so 150 pixels on a 1080 screen count as 150 * 720 / 1080 = 100,
    // which turns the view 10 degrees from 130.
    GetWorld().screenWidth = 1080;
    cam->ChangeToSceneViewImmediately();
    engine::EventCenter::Broadcast(Msg::OnPointDown, Vec3(600, 600, 0));
    engine::EventCenter::Broadcast(Msg::OnDrag, Vec3(450, 600, 0));  // 150 px = 100 reference px
    EXPECT_NEAR(cam->targetEul.y, 140.0f, 1e-3f);
}

TEST_F(MainCameraTest, TouchesDuringTheLookAtDoNotMoveTheTarget) {
    cam->ChangeToSceneViewImmediately();
    Vec3 target = cam->targetEul;
    bool lookedAt = false, finished = false;
    // The two callbacks mark two stages: the first runs when the camera faces the given angle, the
    // second after it has turned back to the scene view unaided. The state stays partOfScene until
    // then, and touches leave the target alone.
    cam->RotateToEul(Vec3(0, 90, 0), [&] { lookedAt = true; }, [&] { finished = true; }, 1.0f,
                     engine::tween::Ease::InOutSine);
    EXPECT_EQ(cam->CurrState(), State::partOfScene);
    engine::EventCenter::Broadcast(Msg::OnPointDown, Vec3(400, 600, 0));
    engine::EventCenter::Broadcast(Msg::OnDrag, Vec3(100, 600, 0));
    EXPECT_EQ(cam->targetEul, target);
    ASSERT_TRUE(RunUntil([&] { return lookedAt; }, 120));
    EXPECT_NEAR(Yaw(), 90.0f, 0.1f);
    EXPECT_FALSE(finished);
    ASSERT_TRUE(RunUntil([&] { return finished; }, 200));
    EXPECT_EQ(cam->CurrState(), State::scene);
    EXPECT_NEAR(Yaw(), 130.0f, 0.1f);
}

TEST_F(MainCameraTest, FieldOfViewGrowsOnlyOnScreensTallerThanTheReference) {
    struct Case {
        int w, h;
        float factor;
    };
    // The height is scaled to a 720 wide screen, rounded and divided by 1280: 2340 * 720 / 1080 =
    // 1560, and 1560 / 1280 = 1.21875. A height of 2563 at 1440 wide gives 1281.5, which rounds to
    // the even 1282. The 1440 x 1280 screen scales to 640 but keeps the factor 1, so a low screen
    // never narrows the view.
    const Case cases[] = {{1080, 2340, 1.21875f}, {1080, 1920, 1.0f}, {720, 1280, 1.0f}, {1440, 1280, 1.0f},
                          {1440, 2561, 1.0f} /* 1280.5 rounds to even */, {1440, 2563, 1282.0f / 1280.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::FitCameraFOV::FovFactor(c.w, c.h), c.factor) << c.w << "x" << c.h;

    // The screen size is set before the component is added, so the component sees the tall screen
    // from its first frame.
    GetWorld().screenWidth = 1080;
    GetWorld().screenHeight = 2340;
    float mainFov = bench->camera->fieldOfView, frontFov = bench->front->fieldOfView;
    bench->cameraObject->AddComponent<game::FitCameraFOV>();
    StepFrames(1);
    EXPECT_FLOAT_EQ(bench->camera->fieldOfView, mainFov * 1.21875f);
    EXPECT_FLOAT_EQ(bench->front->fieldOfView, frontFov * 1.21875f) << "cameras below it too";
}

}  // namespace

// A swing settles exactly on its target and then stays put, so a screen at rest
// is really still (a window skips drawing frames that did not change).
TEST_F(MainCameraTest, ASwingComesToAnExactStop) {
    // The swing starts at yaw 130 and the drag asks for 140, inside the resting range, so the
    // release leaves the target where it is.
    cam->ChangeToSceneViewImmediately();
    engine::EventCenter::Broadcast(Msg::OnPointDown, Vec3(400, 600, 0));
    engine::EventCenter::Broadcast(Msg::OnDrag, Vec3(300, 600, 0));
    engine::EventCenter::Broadcast(Msg::OnPointUp, Vec3(300, 600, 0));
    StepFrames(900);
    const engine::Transform* t = cam->CameraTransform();
    const engine::Quat settled = t->Rotation();
    // The comparison has no tolerance, so it is not enough for the easing to come ever closer; it
    // has to land on the target rotation.
    EXPECT_EQ(settled, engine::math::Euler(cam->targetEul));
    StepFrames(60);
    EXPECT_EQ(t->Rotation(), settled);
}

namespace {

// The game view frames a box whole in the band between the HUD's rows, as near as that allows:
// a low wide box is held by the sides, a tall thin one by the band's height, and stands further back.
TEST_F(MainCameraTest, TheGameViewFramesEachBoxWholeAndAsNearAsItFits) {
    struct Case {
        const char* what;
        Vec3 centre, size;
    };
    const Case cases[] = {{"low and wide", {0, 0.2f, 0}, {0.9f, 0.4f, 0.5f}},
                          {"tall and thin", {0, 0.9f, 0}, {0.7f, 1.8f, 0.65f}},
                          {"off centre", {0.4f, 0.5f, 1}, {0.5f, 1, 0.5f}}};
    // The camera gets the same field of view that is passed to GameViewPose; with another one the
    // projected corners would not match the pose.
    bench->camera->fieldOfView = 50;
    std::optional<float> lowBack;
    for (const Case& c : cases) {
        const engine::Bounds box(c.centre, c.size);
        const auto pose = game::MainCamera::GameViewPose(box, 50);
        cam->SetGameViewPose(pose);
        EXPECT_TRUE(cam->IsAt(pose.position, pose.eulerAngles)) << c.what << ": the game view goes there at once";
        EXPECT_EQ(cam->successCameraPos, pose.position) << c.what;
        // The bounds start inside out, so that the corners themselves set them.
        float lo = 1, hi = 0, left = 1, right = 0;
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k choose the sign on each axis, which visits the eight
            // corners: k = 5 gives (1, -1, 1).
            const Vec3 p = box.center + box.extents * Vec3((k & 1) ? 1 : -1, (k & 2) ? 1 : -1, (k & 4) ? 1 : -1);
            const Vec3 v = bench->camera->WorldToViewportPoint(p);
            lo = std::min(lo, v.y), hi = std::max(hi, v.y), left = std::min(left, v.x), right = std::max(right, v.x);
        }
        const float eps = 2e-3f;
        EXPECT_GE(lo, game::MainCamera::kGameViewBottom - eps) << c.what;
        EXPECT_LE(hi, game::MainCamera::kGameViewTop + eps) << c.what;
        EXPECT_GE(left, game::MainCamera::kGameViewSide - eps) << c.what;
        EXPECT_LE(right, 1 - game::MainCamera::kGameViewSide + eps) << c.what;
        // A box that fits could still be framed from too far away. So it must also fill the band's
        // height, or reach one of the side margins, to within 0.01.
        const bool heldByHeight = hi - lo > game::MainCamera::kGameViewTop - game::MainCamera::kGameViewBottom - 0.01f;
        // The reach is taken from the middle of the view to the farther edge, because an
        // off-centre box may touch one side only.
        const bool heldBySides = std::max(0.5f - left, right - 0.5f) > 0.5f - game::MainCamera::kGameViewSide - 0.01f;
        EXPECT_TRUE(heldByHeight || heldBySides) << c.what << ": it could stand nearer";
        const float back = c.centre.z - pose.position.z;
        // The first row fills in the distance that the tall box is compared with, so the low box
        // has to stay first in the table.
        if (!lowBack) {
            lowBack = back;
        } else if (std::string(c.what) == "tall and thin") {
            EXPECT_GT(back, *lowBack) << "the tall box stands further back";
        }
    }
}

}  // namespace
