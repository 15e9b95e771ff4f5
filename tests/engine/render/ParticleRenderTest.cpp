#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/OffscreenWorld.h"

using namespace engine;
using namespace engine::anim;

namespace {

// Particles drawn off-screen by a camera at -Z looking at the origin over black.
class ParticleRender : public OffscreenWorldTest {
protected:
    // A still cluster of particles at a point.
    ParticleSystem* Burst(const Vec3& at, int count, int layer = 0) {
        GameObject* go = world->CreateObject("Burst");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->bursts = {{0, count}};
        ps->startSpeed = Vec2(0, 0);
        ps->startSize = Vec2(0.8f, 0.8f);
        ps->startLifetime = Vec2(10, 10);
        ps->startColor = Color(1, 0.6f, 0.2f, 1);
        ps->additive = true;
        ps->Restart();  // the burst goes out with the settings above
        return ps;
    }
    void Frame() {
        world->Step(1.0f / 60);
        int w, h;
        ASSERT_TRUE(world->GetSystem<RenderSystem>().ReadScreen(pixels, w, h));
    }
    int Brightness(const Vec3& worldPoint) const {
        Vec3 s = cam->WorldToScreenPoint(worldPoint);
        int x = std::clamp(static_cast<int>(s.x), 0, kW - 1), y = std::clamp(static_cast<int>(s.y), 0, kH - 1);
        Color32 c = pixels[static_cast<size_t>(y) * kW + x];
        return c.r + c.g + c.b;
    }

};

}  // namespace

TEST_F(ParticleRender, ABurstGlowsWhereItsEmitterIsInOneDraw) {
    Vec3 at(0.7f, -0.9f, 0);
    // Many faint additive quads on one spot add up to a bright red glow.
    ParticleSystem* ps = Burst(at, 200);
    ps->startColor = Color(1, 0.3f, 0, 0.05f);
    ps->Restart();
    Frame();
    int calls = world->GetSystem<RenderSystem>().DrawCallsLastFrame();
    EXPECT_GT(Brightness(at), 200) << "the soft dot's bright centre sits on the emitter";
    EXPECT_EQ(Brightness(Vec3(-0.7f, 0.9f, 0)), 0);
    EXPECT_EQ(Brightness(at + Vec3(0.8f, 0, 0)), 0) << "the sprite fades out within its size";
    // The warm start colour shows: red above blue.
    Vec3 s = cam->WorldToScreenPoint(at);
    Color32 c = pixels[static_cast<size_t>(s.y) * kW + static_cast<size_t>(s.x)];
    EXPECT_GT(c.r, c.b + 60);
    EXPECT_EQ(calls, 1) << "all particles of an emitter go in one mesh";
}

TEST_F(ParticleRender, CamerasDrawParticlesOnTheLayersTheirMasksName) {
    constexpr int kFront = 9;
    cam->cullingMask = ~(1 << kFront);
    Vec3 on9(-0.6f, 0.5f, 0), on0(0.6f, -0.5f, 0);
    Burst(on9, 30, kFront);
    Burst(on0, 30, 0);
    Frame();
    EXPECT_EQ(Brightness(on9), 0);
    EXPECT_GT(Brightness(on0), 150);

    GameObject* fgo = world->CreateObject("Front", cam->transform());
    auto* front = fgo->AddComponent<Camera>();
    front->depth = 1;
    front->clearFlags = CameraClearFlags::Depth;
    front->cullingMask = 1 << kFront;
    Frame();
    EXPECT_GT(Brightness(on9), 150);
    EXPECT_GT(Brightness(on0), 150);
}

TEST_F(ParticleRender, AlphaParticlesSortWithOtherTransparentObjects) {
    // A half-clear blue pane in front of the particles and another behind them:
    // the puff must tint through the front pane and cover the back one.
    auto pane = [&](float z) {
        GameObject* go = world->CreateObject("Pane");
        go->transform()->SetPosition(Vec3(0, 0, z));
        go->AddComponent<MeshFilter>(MeshPrimitives::Quad(Vec2(3, 3)));
        auto m = std::make_shared<Material>("Unlit/Transparent");
        m->SetMainColor(Color(0, 0, 1, 0.5f));
        go->AddComponent<MeshRenderer>(m);
    };
    pane(-1);
    pane(1);
    ParticleSystem* ps = Burst(Vec3(0), 5);
    ps->additive = false;
    ps->startColor = Color(1, 0, 0, 1);
    ps->startSize = Vec2(1.5f, 1.5f);
    ps->Restart();
    Frame();
    Vec3 s = cam->WorldToScreenPoint(Vec3(0));
    Color32 c = pixels[static_cast<size_t>(s.y) * kW + static_cast<size_t>(s.x)];
    // Red drawn after the back pane, then the front pane halves it: about (128, 0, 128).
    EXPECT_NEAR(c.r, 128, 20);
    EXPECT_NEAR(c.b, 128, 20);
}

// Live particles move, so a window skipping still frames draws each one; an emitter
// with none alive draws nothing and lets the screen rest.
TEST_F(ParticleRender, LiveParticlesKeepDrawingAndAnEmptyEmitterLetsTheScreenRest) {
    auto& rs = world->GetSystem<RenderSystem>();
    rs.SetSkipUnchangedFrames(true);
    ParticleSystem* ps = Burst(Vec3(0), 5);
    for (int i = 0; i < 3; ++i) {
        const long before = rs.FramesDrawn();
        world->Step(1.0f / 60);
        EXPECT_EQ(rs.FramesDrawn(), before + 1) << "frame " << i;
    }
    ps->Stop(true);
    world->Step(1.0f / 60);  // the emitter's last picture goes
    const long before = rs.FramesDrawn();
    world->Step(1.0f / 60);
    world->Step(1.0f / 60);
    EXPECT_EQ(rs.FramesDrawn(), before);
}
