#pragma once
// Pictures of a play test's steps, for people to look at: when RB_SCREENSHOT_DIR
// names a folder (made when missing), Shot(name) renders the frame off-screen
// into <folder>/<name>.png; otherwise it does nothing, so the tests stay fast
// and need no GL. Fixtures that take Screen() run on RB_SCREENSHOT_SIZE.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderSystem.h"

namespace rbtest {

class StepShots {
public:
    StepShots() = default;
    ~StepShots() {
        if (world_) world_->GetSystem<engine::RenderSystem>().DisableGpu();
    }
    StepShots(const StepShots&) = delete;
    StepShots& operator=(const StepShots&) = delete;

    // Call once the scene exists.
    void Enable(engine::World& world) {
        const char* dir = std::getenv("RB_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::error_code ec, check;
        std::filesystem::create_directories(dir, ec);
        if (!std::filesystem::is_directory(dir, check)) {
            ADD_FAILURE() << "RB_SCREENSHOT_DIR: cannot create the folder '" << dir
                          << "': " << (ec ? ec.message() : "something else has that name");
            return;
        }
        gl_.emplace(world.screenWidth, world.screenHeight);
        if (gl_->IsOpen() && world.GetSystem<engine::RenderSystem>().EnableGpu()) {
            world_ = &world;
            dir_ = dir;
        }
    }
    bool On() const { return world_ != nullptr; }
    // The screen a play test runs on: RB_SCREENSHOT_SIZE=WxH (say 1080x2340) for
    // pictures of another phone, else the reference 720 x 1280.
    static engine::HeadlessApp::Options Screen() {
        engine::HeadlessApp::Options o;
        const char* size = std::getenv("RB_SCREENSHOT_SIZE");
        int w = 0, h = 0;
        if (size && *size) {
            if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192) {
                o.width = w;
                o.height = h;
            } else {
                ADD_FAILURE() << "RB_SCREENSHOT_SIZE: '" << size << "' is not WIDTHxHEIGHT (say 1080x2340)";
            }
        }
        return o;
    }
    void Shot(const std::string& name) {
        if (!world_) return;
        auto& rs = world_->GetSystem<engine::RenderSystem>();
        rs.RenderFrame();
        EXPECT_TRUE(rs.SaveScreenshot(dir_ + "/" + name + ".png")) << name;
    }

private:
    std::optional<engine::OffscreenContext> gl_;
    engine::World* world_ = nullptr;
    std::string dir_;
};

}  // namespace rbtest
