#pragma once
// A world drawing off-screen through GL ES 3 into a small screen, with a
// camera at -Z looking at the origin over black. Skips without GL ES 3.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

class OffscreenWorldTest : public ::testing::Test {
protected:
    static constexpr int kW = 160, kH = 240;
    void SetUp() override {
        engine::SdlAppOptions o;
        o.width = kW;
        o.height = kH;
        o.offscreen = true;
        if (!app.Open(o)) GTEST_SKIP() << "no off-screen GL ES 3 here";
        world = std::make_unique<engine::World>();
        app.SyncScreenSize(*world);
        ASSERT_TRUE(world->GetSystem<engine::RenderSystem>().EnableGpu());
        engine::GameObject* go = world->CreateObject("Camera");
        go->transform()->SetPosition({0, 0, -5});
        cam = go->AddComponent<engine::Camera>();
        cam->backgroundColor = engine::Color::Black();
    }
    engine::SdlApp app;
    std::unique_ptr<engine::World> world;
    engine::Camera* cam = nullptr;
    std::vector<engine::Color32> pixels;
};
