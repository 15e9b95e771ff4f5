/*
 * Checks the camera's mapping between world and screen, its pixel rectangle, the choice of main
 * camera and the layer mask. The tests build a World, set its screen size where pixels matter, and
 * add cameras through one helper. Expected positions follow from simple geometry, such as the
 * screen centre or the edge of the field of view, so no rendering takes place.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {
// The angles and the field of view are in degrees. The camera belongs to an object of the given
// world and must not be used after that world is gone.
Camera* MakeCamera(World& w, const Vec3& pos, const Vec3& euler, float fov) {
    GameObject* go = w.CreateObject("Camera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fov;
    return cam;
}
}  // namespace

struct ScreenCase {
    int width, height;
    float fov;
    Vec3 euler;
};

TEST(Camera, WorldScreenRoundTripsAcrossScreensAndFieldsOfView) {
    // Portrait, landscape and square screens are mixed with narrow and wide angles, so an error in
    // the aspect ratio or in the rotation order shows up in at least one row.
    const ScreenCase cases[] = {
        {720, 1280, 60, {0, 0, 0}},   {405, 720, 35, {20, 130, 0}}, {1080, 2340, 73.125f, {-10, 45, 5}},
        {1280, 720, 90, {5, 0, 0}},   {64, 64, 15, {0, 270, 30}},
    };
    // Given in the camera's own space with z above zero, so they lie in front of it whatever its
    // rotation.
    const Vec3 points[] = {{0, 0, 10}, {1.5f, -2, 6}, {-3, 4, 20}, {0.2f, 0.1f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " fov " << c.fov);
        World w;
        w.screenWidth = c.width;
        w.screenHeight = c.height;
        Camera* cam = MakeCamera(w, {1, 2, -3}, c.euler, c.fov);
        for (Vec3 local : points) {
            // Place the point in front of the camera, then project it and back.
            Vec3 world = cam->transform()->TransformPoint(local);
            Vec3 screen = cam->WorldToScreenPoint(world);
            // The z of a screen point is the distance along the view direction in world units, not
            // a normalised depth. ScreenToWorldPoint needs it to find the way back.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            Vec3 back = cam->ScreenToWorldPoint(screen);
            EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f * local.z);
            // The ray through the screen point passes through the world point.
            Ray ray = cam->ScreenPointToRay(screen);
            Vec3 toPoint = world - ray.origin;
            // Removing the part of toPoint that runs along the ray leaves its distance from the
            // ray's line. This holds only for a direction of unit length.
            float along = glm::dot(toPoint, ray.direction);
            EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.0f, 1e-3f * local.z);
        }
        // The screen centre looks straight ahead; the top edge sits at half the field of view.
        Vec3 centre = cam->WorldToScreenPoint(cam->transform()->TransformPoint({0, 0, 5}));
        EXPECT_NEAR(centre.x, c.width / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.y, c.height / 2.0f, 1e-2f);
        // The field of view is vertical. At 90 degrees t is 1, so at depth 5 the top edge is 5
        // units up; at 60 degrees t is about 0.577 and the edge is about 2.89 up.
        float t = std::tan(c.fov * 0.5f * math::kDeg2Rad);
        Vec3 top = cam->WorldToScreenPoint(cam->transform()->TransformPoint({0, 5 * t, 5}));
        EXPECT_NEAR(top.y, static_cast<float>(c.height), 1e-2f);
    }
}

TEST(Camera, ConventionsRightIsRightAndUpIsUp) {
    World w;
    w.screenWidth = 400;
    w.screenHeight = 800;
    Camera* cam = MakeCamera(w, {0, 0, -10}, {0, 0, 0}, 60);
    Vec3 right = cam->WorldToScreenPoint({1, 0, 0});
    Vec3 up = cam->WorldToScreenPoint({0, 1, 0});
    // 200 and 400 are the middle of the 400 by 800 screen, so larger values mean right and up.
    // Screen y therefore grows upwards.
    EXPECT_GT(right.x, 200.0f);
    EXPECT_NEAR(right.y, 400.0f, 1e-3f);
    EXPECT_GT(up.y, 400.0f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).z, 10.0f, 1e-4f);
    Ray r = cam->ScreenPointToRay({200, 400, 0});
    EXPECT_NEAR(r.direction.z, 1.0f, 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(r.origin.z, -10.0f + cam->nearClipPlane, 1e-4f);
}

TEST(Camera, ViewportRectAndTargetTextureSetThePixelRectangle) {
    World w;
    w.screenWidth = 1000;
    w.screenHeight = 2000;
    Camera* cam = MakeCamera(w, {0, 0, 0}, {0, 0, 0}, 60);
    cam->rect = {0.5f, 0.25f, 0.5f, 0.5f};
    Rect pr = cam->PixelRect();
    // The rect is in fractions of the screen: 0.5 * 1000 and 0.25 * 2000 give the corner (500,
    // 500), and half of each side gives 500 by 1000. Its middle is then (750, 1000).
    EXPECT_EQ(pr, (Rect{500, 500, 500, 1000}));
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(centre.x, 750.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 1000.0f, 1e-3f);
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->TargetWidth(), 256);
    // The half-by-half rect now applies to the 256 by 128 texture, giving 128 by 64 and a ratio of
    // 2.
    EXPECT_NEAR(cam->Aspect(), 2.0f, 1e-6f);
}

TEST(Camera, MainCameraAndDepthOrder) {
    World w;
    Camera* a = MakeCamera(w, {}, {}, 60);
    Camera* b = MakeCamera(w, {}, {}, 60);
    a->depth = 5;
    b->depth = -1;
    EXPECT_EQ(Camera::Main(), b) << "without a marked camera the lowest depth one is main";
    a->isMainCamera = true;
    EXPECT_EQ(Camera::Main(), a);
    const auto& cams = w.GetSystem<RenderSystem>().Cameras();
    ASSERT_EQ(cams.size(), 2u);
    // Cameras come sorted by rising depth, so b at -1 precedes a at 5.
    EXPECT_EQ(cams[0], b);
    // A disabled camera leaves the list and stops being main even though its mark is still set.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    EXPECT_EQ(w.GetSystem<RenderSystem>().Cameras().size(), 1u);
}

TEST(Camera, CullingMaskSelectsLayers) {
    World w;
    Camera* cam = MakeCamera(w, {}, {}, 60);
    cam->cullingMask = 1 << 9;
    EXPECT_TRUE(cam->DrawsLayer(9));
    EXPECT_FALSE(cam->DrawsLayer(0));
    // The mask has 32 bits, so a layer beyond 31 has to be refused rather than shifted.
    EXPECT_FALSE(cam->DrawsLayer(40));
    cam->cullingMask = ~(1 << 9);
    EXPECT_FALSE(cam->DrawsLayer(9));
    EXPECT_TRUE(cam->DrawsLayer(31));
}
