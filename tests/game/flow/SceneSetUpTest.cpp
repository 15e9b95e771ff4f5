/*
 * Checks the pieces that prepare a scene: the light that follows the quality setting, the material
 * swap on flagged devices, loading models by path, and the banner strip that passes touches on.
 * Components are added to a world and then stepped, because the light and the material swap do
 * their work when they start and not when they are added. The quality tier, the material flag and
 * the model loader live outside the world, so they must be set before the step or call that reads
 * them.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/DirectionalLightSet.h"
#include "game/flow/GameController.h"
#include "game/flow/RefreshReflections.h"
#include "game/base/ResourcesTool.h"
#include "game/platform/BannerTrigger.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;
using engine::LogCapture;

namespace {

// Members are destroyed in reverse order, so the world and its components go first while the slate
// still exists. Keep the slate declared above the world.
class SceneSetUpTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    rbtest::PlatformSlate slate;
    engine::World world;
};

// The quality is set before the first frame, because the light set reads it on start. It logs the
// light's custom resolution before and after: 4096 becomes -1, and from then on the map size comes
// from the Medium setting.
TEST_F(SceneSetUpTest, TheLightFollowsTheQualitySettingAfterStart) {
    engine::GameObject* go = world.CreateObject("Directional Light");
    auto* light = go->AddComponent<engine::Light>();
    light->shadowCustomResolution = 4096;
    go->AddComponent<DirectionalLightSet>()->light = light;
    GameController::SetQuality(Quality::Middle);
    LogCapture log;
    Frames(1);
    EXPECT_EQ(DirectionalLightSet::Instance(), go->GetComponent<DirectionalLightSet>());
    EXPECT_EQ(log.Lines(engine::LogLevel::Debug), (std::vector<std::string>{"4096 Medium", "-1 Medium"}));
    EXPECT_EQ(light->EffectiveShadowMapSize(), engine::QualitySettings::ShadowMapSize(engine::ShadowResolution::Medium));
}

TEST_F(SceneSetUpTest, ALightSetWithoutALightWarnsAndDoesNothingElse) {
    world.CreateObject("Lights")->AddComponent<DirectionalLightSet>();
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains("DirectionalLightSet on \"Lights\": no light is set", engine::LogLevel::Warning));
}

TEST_F(SceneSetUpTest, ReflectiveMaterialsAreSwappedOnlyOnFlaggedDevices) {
    struct Case {
        bool flagged;
        float startAt;      // seconds since launch when the component starts
        float swappedAfter; // -1: never
    };
    // A flagged device that starts at launch swaps after 0.5 s, one that starts 2 s in swaps on
    // its first frame, and an unflagged one never swaps.
    const std::vector<Case> cases = {{true, 0.0f, 0.5f}, {true, 2.0f, 0.0f}, {false, 0.0f, -1.0f}};
    for (const Case& c : cases) {
        // A fresh world per case starts the clock at zero. The loop below then steps up to
        // startAt, 20 steps of 0.1 for 2.0, and its small tolerance keeps a sum just short of 2.0
        // from adding another step.
        engine::World w;
        GameController::State().isChangeNoReflectionMaterial = c.flagged;
        while (w.time.time + 1e-4 < c.startAt) w.Step(0.1f);
        auto reflective = std::make_shared<engine::Material>();
        auto plain = std::make_shared<engine::Material>();
        engine::GameObject* go = w.CreateObject("TV");
        auto* renderer = go->AddComponent<engine::MeshRenderer>(reflective);
        auto* refresh = go->AddComponent<RefreshReflections>();
        refresh->mRenderer = renderer;
        refresh->noReflectionMat = plain;
        w.Step(0.1f);  // starts here
        if (c.swappedAfter < 0) {
            // With the starting step this makes 21 frames, about 2.1 s, far beyond the 0.5 s wait
            // of a flagged device.
            for (int i = 0; i < 20; ++i) w.Step(0.1f);
            EXPECT_EQ(renderer->SharedMaterial(), reflective);
            continue;
        }
        if (c.swappedAfter > 0) {
            EXPECT_EQ(renderer->SharedMaterial(), reflective) << "waits right after launch";
            // Five steps of 0.1 s cover the 0.5 s wait.
            for (int i = 0; i < 5; ++i) w.Step(0.1f);
        }
        EXPECT_EQ(renderer->SharedMaterial(), plain) << c.startAt;
    }
    // The flag is process-wide and does not go away with the local worlds, so it is cleared by
    // hand.
    GameController::State().isChangeNoReflectionMaterial = false;
}

TEST_F(SceneSetUpTest, LoadItemReportsMissingModelsAndComponents) {
    {
        LogCapture log;
        EXPECT_EQ(ResourcesTool::LoadItem("Appliance/Microwave"), nullptr);
        EXPECT_TRUE(log.Contains("no model loader to load \"Appliance/Microwave\"", engine::LogLevel::Error));
    }
    // The loader captures the fixture to create objects in its world, so it may only be called
    // while this test is running.
    ResourcesTool::SetModelLoader([this](std::string_view path) -> engine::GameObject* {
        if (path != "Tool/Screwdriver") return nullptr;
        engine::GameObject* go = world.CreateObject("Screwdriver");
        go->AddComponent<engine::Light>();
        return go;
    });
    LogCapture log;
    EXPECT_NE(ResourcesTool::LoadItem<engine::Light>("Tool/Screwdriver"), nullptr);
    EXPECT_EQ(ResourcesTool::LoadItem<engine::Light>("Tool/Brush"), nullptr);
    EXPECT_TRUE(log.Contains("Tool/Brush is empty !!!", engine::LogLevel::Warning));
    // The object does load here but has no BannerTrigger, so the result is null with a different
    // warning from the one for an unknown path.
    EXPECT_EQ(ResourcesTool::LoadItem<BannerTrigger>("Tool/Screwdriver"), nullptr);
    EXPECT_TRUE(log.Contains("Tool/Screwdriver have not : BannerTrigger", engine::LogLevel::Warning));
}

// Two-dimensional touch points reach the handlers as a Vec3 with z 0. The pointer-up leaves no
// entry because no handler is set for it, and the drag to 30, 40 is dropped because its handler
// was cleared just before.
TEST_F(SceneSetUpTest, TheBannerStripRelaysTouchesToWhicheverHandlerIsSet) {
    auto* trigger = world.CreateObject("Banner")->AddComponent<BannerTrigger>();
    std::vector<std::string> seen;
    trigger->OnPointerDown({10, 20});  // no handler yet: nothing happens
    trigger->onPointDown = [&](engine::Vec3 p) { seen.push_back(fmt::format("down {} {} {}", p.x, p.y, p.z)); };
    trigger->onDrag = [&](engine::Vec3 p) { seen.push_back(fmt::format("drag {} {}", p.x, p.y)); };
    trigger->OnPointerDown({10, 20});
    trigger->OnDragged({15, 25});
    trigger->OnPointerUp({15, 25});
    trigger->onDrag = nullptr;
    trigger->OnDragged({30, 40});
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10 20 0", "drag 15 25"}));
}

}  // namespace
