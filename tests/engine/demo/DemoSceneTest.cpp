/*
 * Plays the demo with scripted touches and checks what they change. Object positions are projected
 * through the main camera to get touch points, the headless app sends a tap or a drag there, and
 * the test then looks at the board's pixels, the box's material or the turntable's rotation. One
 * test first checks that the expected cameras, light and renderers exist.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

// The demo scene played headless with scripted touches: no GPU is needed for
// picking, stamping or material copies.
class DemoScenePlay : public ::testing::Test {
protected:
    HeadlessApp app;
    DemoController* demo = nullptr;
    void SetUp() override { demo = DemoScene::Build(app.GetWorld()); }
    // Projects the object's position with the main camera and drops the depth. EXPECT_NE reports a
    // wrong path but does not stop the function, so the path must exist in the scene. The result
    // holds for the current frame; a moving object has to be stopped first.
    Vec2 ScreenOf(const char* path) {
        GameObject* go = app.GetWorld().Find(path);
        EXPECT_NE(go, nullptr) << path;
        return Vec2(demo->mainCamera->WorldToScreenPoint(go->transform()->Position()));
    }
};

TEST_F(DemoScenePlay, BuildsEveryPartOfTheExample) {
    auto& rs = app.GetWorld().GetSystem<RenderSystem>();
    EXPECT_EQ(rs.Cameras().size(), 3u);  // preview, main, front
    EXPECT_NE(rs.MainLight(), nullptr);
    // A lower bound, so more scenery can be added without touching this test, while the counts of
    // cameras, transparent and front renderers are exact.
    EXPECT_GE(rs.Renderers().size(), 14u);
    int transparent = 0, front = 0;
    for (MeshRenderer* r : rs.Renderers()) {
        if (r->SharedMaterial()->IsTransparent()) ++transparent;
        if (r->gameObject()->Layer() == DemoScene::kFrontLayer) ++front;
    }
    EXPECT_EQ(transparent, 2);
    EXPECT_EQ(front, 1);
}

TEST_F(DemoScenePlay, TapStampsTheBoardAndUploadsOnlyTheDisc) {
    Vec2 at = ScreenOf("StampBoard");
    // Sends whatever was changed while building the scene, so that the rectangle read below comes
    // from the tap's stamp alone.
    demo->stampBoard->Apply();
    app.Tap(at);
    // Texture v runs up the board like screen y, so the tap lands at about (0.5, 0.5).
    Color32 c = demo->stampBoard->GetPixel32(128, 128);
    EXPECT_EQ(c, (Color32{220, 60, 40, 255}));
    RectInt sent = demo->stampBoard->LastAppliedRect();
    // The disc spans its centre pixel and ten on each side: 10 + 1 + 10 = 21. A full upload would
    // report the whole texture.
    EXPECT_EQ(sent.width, 21);
    EXPECT_EQ(sent.height, 21);
}

TEST_F(DemoScenePlay, TapTintsOnlyTheTouchedObjectsOwnMaterial) {
    GameObject* box = app.GetWorld().Find("Turntable/Box");
    ASSERT_NE(box, nullptr);
    // Taken before the tap, so it still refers to the original material after the renderer has
    // switched to its own copy.
    auto shared = box->GetComponent<MeshRenderer>()->SharedMaterial();
    Color before = shared->GetMainColor();
    // Stop the turntable so the box stays under the finger.
    demo->spinSpeed = 0;
    app.Tap(ScreenOf("Turntable/Box"));
    auto now = box->GetComponent<MeshRenderer>()->SharedMaterial();
    EXPECT_NE(now, shared) << "the renderer got its own copy";
    EXPECT_NE(now->GetMainColor(), before);
    // Other renderers may use the original material, so the tint must not reach it.
    EXPECT_EQ(shared->GetMainColor(), before);
}

TEST_F(DemoScenePlay, DragTurnsTheTurntableAndDoesNotPick) {
    // With the spin stopped, the drag alone can account for the rotation measured below.
    demo->spinSpeed = 0;
    GameObject* table = app.GetWorld().Find("Turntable");
    Quat before = table->transform()->Rotation();
    auto boardBefore = demo->stampBoard->Pixels32();
    Vec2 from = ScreenOf("StampBoard");
    // The drag starts on the board, where a tap would leave a stamp, and moves 200 pixels across
    // in 10 steps.
    app.Drag(from, from + Vec2(200, 0), 10);
    EXPECT_GT(math::Angle(before, table->transform()->Rotation()), 45.0f);
    EXPECT_EQ(demo->stampBoard->Pixels32(), boardBefore) << "a drag is not a tap";
}
