/*
 * Swaps the model loader for a factory that turns a path into a bare object with the matching tool
 * component, so a ToolController can run without content models. The fixture's constructor sets
 * the content root, the platform object and the loader; a test then calls Start() for a controller
 * in the same world the models are created in.
 */
#pragma once
// A tool controller over the real tool tables, with tools and skins built in
// code instead of loaded (so these tests do not depend on the content models).
// Skins of tool 1 at odd positions carry a working animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataManager.h"
#include "game/base/ResourcesTool.h"
#include "game/tools/FasteningTools.h"
#include "game/tools/SurfaceTools.h"
#include "game/tools/ToolAnimator.h"
#include "game/tools/ToolController.h"
#include "tests/support/PlatformTestKit.h"

namespace rbtest {

inline engine::GameObject* MakeToolModel(engine::World& world, std::string_view path) {
    std::string p(path);
    // Keeps the last path segment: "Tool/Brush" gives "Brush". Without a slash, npos + 1 wraps to
    // 0 and the whole path stays.
    engine::GameObject* go = world.CreateObject(p.substr(p.rfind('/') + 1));
    if (p == "Tool/ScrewDriver") go->AddComponent<game::ScrewDriver>();
    else if (p == "Tool/Crowbar") go->AddComponent<game::Crowbar>();
    else if (p == "Tool/Brush") go->AddComponent<game::Brush>();
    else if (p == "Tool/RustRemover") go->AddComponent<game::RustRemover>();
    else if (p == "Tool/Polisher") go->AddComponent<game::Polisher>();
    else if (p == "Tool/SprayGun") go->AddComponent<game::SprayGun>();
    else if (p.rfind("Tool/Skin/", 0) == 0) {
        // The full path replaces the short name, so equally numbered skins of two tools stay
        // distinct.
        go->SetName(p);
        // Skin02, Skin04...: an animated bit.
        if (p.rfind("Tool/Skin/ScrewDriver/", 0) == 0 && (p.back() - '0') % 2 == 0) {
            // Only the last character decides: "Skin02" and "Skin10" end in an even digit,
            // "Skin03" does not.
            engine::GameObject* bit = world.CreateObject("Bit", go->transform());
            bit->AddComponent<game::ToolAnimator>()->spinSpeed = 720;
        }
    } else if (p.rfind("Tool/", 0) == 0) {
        // Catches every other tool path, so it has to stay behind the named tools and the skins.
        go->AddComponent<game::Clamp>();
    }
    return go;
}

class ToolControllerFixture : public ::testing::Test {
protected:
    ToolControllerFixture() {
        engine::Resources::SetContentRoot(std::string(RB_SOURCE_DIR) + "/content");
        game::NativeActivity::SetCurrent(native);
        world.CreateObject(game::Platform::kObjectName)->AddComponent<game::Platform>();
        // The loader holds this fixture's pointer and creates models in its world, so it must not
        // be used after the fixture is gone.
        game::ResourcesTool::SetModelLoader([this](std::string_view path) { return MakeToolModel(world, path); });
    }

    // A fresh controller, as after a restart of the game.
    game::ToolController* Start() {
        if (controllerObject) world.DestroyImmediate(controllerObject);
        controllerObject = world.CreateObject("ToolController");
        // Stays inactive until the paint textures are in, so activation finds the array filled.
        controllerObject->SetActive(false);
        auto* c = controllerObject->AddComponent<game::ToolController>();
        for (int i = 0; i < game::ToolController::paintColorCount; ++i) {
            auto t = std::make_shared<engine::Texture>(4, 4);
            // One flat colour per texture, distinct by index: i = 2 gives (0.25, 0.5, 0.75).
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) t->SetPixel(x, y, engine::Color(i / 8.0f, 0.5f, 1 - i / 8.0f));
            c->paintTextureArr.push_back(t);
        }
        controllerObject->SetActive(true);
        return c;
    }

    void ReopenAndStart() {
        engine::SettingsStore::ResetDefault();
        Start();
    }

    PlatformSlate slate;
    engine::World world;
    std::shared_ptr<RecordingNative> native = std::make_shared<RecordingNative>();
    engine::GameObject* controllerObject = nullptr;
};

}  // namespace rbtest
