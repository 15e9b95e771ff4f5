// The developer window's contents, drawn without a screen: a live switch
// flips when its box is pressed, and one taken at start does not.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "app/DevWindow.h"
#include "engine/core/World.h"
#include "game/base/DevSwitches.h"
#include "game/devtools/TestController.h"
#include "tests/support/PlatformTestKit.h"

namespace {

class DevWindowTest : public ::testing::Test {
protected:
    DevWindowTest() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(600, 4000);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        dev = world.CreateObject("TestController")->AddComponent<game::TestController>();
    }
    ~DevWindowTest() override { ImGui::DestroyContext(context); }

    // One frame of the window; `press` names a switch whose box is pressed in it.
    void Frame(const std::string& press = "") {
        ImGui::NewFrame();
        // Tall enough that no switch is scrolled away.
        ImGui::SetNextWindowSize(ImVec2(560, 3900), ImGuiCond_Always);
        if (!press.empty()) {
            ImGui::Begin("Developer (F1)");
            ImGui::PushID(press.c_str());
            const ImGuiID id = ImGui::GetID(press.c_str());
            ImGui::PopID();
            ImGui::End();
            // Activates the box as a keyboard or pad press would.
            GImGui->NavActivateId = GImGui->NavActivateDownId = id;
            ImGui::SetNextWindowSize(ImVec2(560, 3900), ImGuiCond_Always);
        }
        app::DrawDevWindow();
        ImGui::Render();
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    ImGuiContext* context = nullptr;
    game::TestController* dev = nullptr;
};

TEST_F(DevWindowTest, OnlyAHomeScreenDeveloperItemAllowsTheWindow) {
    EXPECT_FALSE(app::DevWindowAllowed());
    for (bool game::DevSwitches::*on : {&game::DevSwitches::freeSetLevel, &game::DevSwitches::freeSetLevelEntity,
                                         &game::DevSwitches::freeSetMoney, &game::DevSwitches::enableVirateTest,
                                         &game::DevSwitches::freeSelectSceneItem}) {
        dev->*on = true;
        EXPECT_TRUE(app::DevWindowAllowed());
        dev->*on = false;
    }
    dev->isBubbles = false;
    dev->isNoKey = true;
    EXPECT_FALSE(app::DevWindowAllowed()) << "other switches do not open it";
}

TEST_F(DevWindowTest, ALiveSwitchFlipsAndAStartSwitchStays) {
    Frame();
    Frame();
    ASSERT_TRUE(dev->isBubbles);
    Frame("isBubbles");
    EXPECT_FALSE(dev->isBubbles) << "the game reads it as it goes: edited there and then";
    EXPECT_FALSE(game::DevSwitches::Current().isBubbles);
    Frame("isMicrowavePartInGoodPos");
    EXPECT_TRUE(dev->isMicrowavePartInGoodPos);
    Frame("isGreenBg");
    EXPECT_FALSE(dev->isGreenBg) << "taken at start: shown, not edited";
}

}  // namespace
