/*
 * Checks the yaw at which the shipped camera prefab enters its scene view, with and without a
 * centre piece in the room, and that a touch without movement leaves it there. The room supplies
 * the item list on which the starting yaw depends, and the camera supplies the swing range. A last
 * test covers how angles are read into a range that spans zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/events/EventCenter.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/RenderSections.h"
#include "game/appliance/CommondController.h"
#include "game/base/ConstantVar.h"
#include "game/presentation/EnvironmentController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/PresentationComponents.h"
#include "tests/support/PlayTest.h"

namespace sceneyawtest {

using engine::Vec3;
using Msg = game::ConstantVar::Messenger;

// The shipped camera over a room with or without its centre piece.
class SceneViewYawTest : public rbtest::PlayTest {
protected:
    SceneViewYawTest() {
        game::RegisterPresentationComponents();
        engine::RegisterEngineComponents();  // the camera prefab
        engine::GameObject* go = engine::Prefab::Instantiate("Scene/MainCamera");
        // A prefab that fails to load leaves cam null, and the tests assert on that before they
        // use it.
        cam = go ? go->GetComponent<game::MainCamera>() : nullptr;
    }
    void Room(bool) {
        engine::GameObject* go = GetWorld().CreateObject("Room");
        // The object is switched off while the component is added, so isResetLayer is already
        // false when the component becomes active.
        go->SetActive(false);
        auto* env = go->AddComponent<game::EnvironmentController>();
        env->isResetLayer = false;
        go->SetActive(true);
    }
    // The transform may report an angle a full turn away, so it is read into the swing range
    // before it is compared.
    float Yaw() { return cam->SwingYaw(cam->CameraTransform()->EulerAngles().y); }
    game::MainCamera* cam = nullptr;
};

TEST_F(SceneViewYawTest, TheViewStartsInsideItsSwingAndATapDoesNotTurnIt) {
    ASSERT_NE(cam, nullptr);
    Room(false);
    // The uncentred pass has to come first, because the centre piece added in the second pass
    // stays in the list.
    for (bool centred : {false, true}) {
        SCOPED_TRACE(centred ? "centred" : "not centred");
        if (centred)
            game::EnvironmentController::Instance()->sceneItemList[1].push_back(
                {20301, nullptr, game::EnvironmentController::kCenterCameraType});
        // With a centre piece the view uses the camera's own scene yaw; without one it starts at
        // the lower end of the swing range.
        const float expected = centred ? cam->sceneCameraEul.y : cam->minRotOffsetY;
        EXPECT_FLOAT_EQ(cam->SceneViewEul().y, expected);
        EXPECT_GE(expected, cam->minRotOffsetY);
        EXPECT_LE(expected, cam->maxRotOffsetY);
        cam->ChangeToSceneViewImmediately();
        EXPECT_NEAR(Yaw(), expected, 0.05f);
        const Vec3 p{360, 640, 0};
        cam->OnPointDown(p);
        cam->OnDrag(p);
        cam->OnPointUp(p);
        // OnUpdate is called by hand after each frame, for 180 frames, so that even a slow drift
        // would add up.
        for (int i = 0; i < 180; ++i) {
            StepFrames(1);
            cam->OnUpdate();
        }
        EXPECT_NEAR(Yaw(), expected, 0.05f) << "no movement, no turn";
        // A press and release without a drag between keeps it too.
        cam->OnPointDown(p);
        cam->OnPointUp(p);
        EXPECT_NEAR(cam->targetEul.y, expected, 0.05f);
        // Closing the view lets the next pass enter it anew with its own starting yaw.
        cam->CloseSceneView();
    }
}

TEST_F(SceneViewYawTest, SwingYawsAreReadIntoTheRangeAcrossZero) {
    ASSERT_NE(cam, nullptr);
    // The range crosses zero here: 344 is read as 344 - 360 = -16, and -350 as -350 + 360 = 10,
    // the two ends of the range.
    cam->minRotOffsetY = -16;
    cam->maxRotOffsetY = 10;
    EXPECT_FLOAT_EQ(cam->SwingYaw(344.0f), -16.0f);
    EXPECT_FLOAT_EQ(cam->SwingYaw(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(cam->SwingYaw(-350.0f), 10.0f);
    cam->minRotOffsetY = 124.7f;
    cam->maxRotOffsetY = 145.2f;
    EXPECT_FLOAT_EQ(cam->SwingYaw(130.0f), 130.0f);
}

}  // namespace sceneyawtest
