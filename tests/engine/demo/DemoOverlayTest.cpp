/*
 * Plays the demo scene without a window to check its particle emitters and its interface canvas.
 * The fixture builds a new scene for each test; frames are then stepped and taps sent through the
 * headless app, and the results are read from the scene's own objects.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

using namespace engine;

// The demo's interface canvas and 3D particles, played headless.
class DemoOverlay : public ::testing::Test {
protected:
    HeadlessApp app;
    DemoController* demo = nullptr;
    void SetUp() override { demo = DemoScene::Build(app.GetWorld()); }
};

TEST_F(DemoOverlay, SceneEmittersDrawIn3DAndTheCanvasOnesDoNot) {
    // The emitters need some frames to run before the particle counts below can be above zero.
    app.StepFrames(20);
    auto& rs = app.GetWorld().GetSystem<RenderSystem>();
    int in3d = 0, onCanvas = 0, front = 0;
    for (SceneDrawable* d : rs.Drawables()) {
        auto* ps = dynamic_cast<anim::ParticleSystem*>(d);
        ASSERT_NE(ps, nullptr);
        // The canvas emitter is in the same drawable list, so it has to be told apart by this flag
        // and not by its absence.
        if (!ps->DrawsIn3D()) {
            ++onCanvas;
            continue;
        }
        ++in3d;
        EXPECT_GT(ps->ParticleCount(), 0) << ps->gameObject()->Name();
        // The front emitter is also counted in in3d, so it is one of the three expected there.
        if (d->DrawLayer() == DemoScene::kFrontLayer) ++front;
    }
    EXPECT_EQ(in3d, 3);
    EXPECT_EQ(onCanvas, 1);
    EXPECT_EQ(front, 1) << "the screw's sparkle draws with the front camera";
}

TEST_F(DemoOverlay, TappingPlayFillsTheBarWithoutTouchingTheScene) {
    GameObject* play = app.GetWorld().Find("DemoCanvas/Panel/Play");
    GameObject* barGo = app.GetWorld().Find("DemoCanvas/Panel/BarFill");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(barGo, nullptr);
    app.StepFrames(1);  // lays the canvas out
    auto* bar = barGo->GetComponent<ui::Image>();
    float before = bar->fillAmount;
    auto boardBefore = demo->stampBoard->Pixels32();
    // The tap needs a screen position, so the button's local origin is converted, which is
    // meaningful only after the layout frame above.
    Vec2 at = ui::LocalPointToScreenPoint(*play->GetComponent<ui::RectTransform>(), Vec2(0));
    app.Tap(at);
    EXPECT_NEAR(bar->fillAmount, before + 0.1f, 1e-4f);
    // A tap taken by the button must not also fall through to the board and stamp it.
    EXPECT_EQ(demo->stampBoard->Pixels32(), boardBefore);
}
