// Each appliance's game view (the pose a level part starts from and the success show
// returns to) shows the whole appliance, clear of the HUD and of the success screen's
// buttons, on a small phone, a tall phone and a tablet.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/Canvas.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/flow/LevelServices.h"
#include "game/progress/LevelController.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"

using namespace rbtest;

namespace {

// Loads six appliances one after another on the same bench and measures the rectangle each covers
// on the screen. That rectangle is compared first with the HUD and then with two buttons of the
// success screen, which is built once, kept hidden and shown only for its own check. The camera
// must already be in the game view when the rectangle is taken, since both comparisons use it.
struct ApplianceCase {
    const char* name;
    int levelPart;
};
constexpr ApplianceCase kAppliances[] = {{"microwave", 4001},      {"airconditioner", 5001}, {"television", 3001},
                                         {"washingmachine", 1001}, {"refrigerator", 6001},   {"speaker", 2001}};

using GameViewTest = BenchPosesTest<MicrowaveBench>;

TEST_P(GameViewTest, EveryApplianceStandsWholeClearOfTheHudAndTheSuccessButtons) {
    const int w = GetParam().first, h = GetParam().second;
    const std::string size = SizeText(GetParam());
    game::LevelServices::AddPaintSwatches(*bench->tools);  // the refrigerator's door paint
    // Capturing starts before the success screen is built, so its warnings count in the final
    // check as well.
    engine::LogCapture log;
    // The success screen over the bench, for its buttons.
    engine::GameObject* success = engine::Prefab::Instantiate("Screen/SuccessUI_LevelPart", bench->ui->transform());
    ASSERT_NE(success, nullptr);
    success->SetActive(false);
    for (const ApplianceCase& c : kAppliances) {
        SCOPED_TRACE(c.name);
        game::LevelController::Init();
        game::LevelController::LoadAppliance(c.levelPart, false);
        // The cast gives null for an appliance of another class, which ends the test before its
        // group is used.
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        ASSERT_NE(model, nullptr);
        game::Group* group = model->GetGroup();
        bench->ui->OpenUI(game::UIType::GameUI);
        StepFrames(5);
        // A rectangle measured from any other pose would say nothing about the game view, so a
        // camera elsewhere ends the test.
        ASSERT_TRUE(bench->mainCamera->IsAt(bench->mainCamera->successCameraPos, bench->mainCamera->successCameraEul))
            << "the camera waits for the appliance in its game view";
        const ScreenBox box = PartScreenBox(*bench->camera, *group->gameObject(), true);
        shots_.Shot("gameview-" + size + "-" + c.name);
        ExpectFramedClearOfHud(box, *bench->hud, w, h, size + " " + c.name);

        success->SetActive(true);
        // The layout is run for this size with the success screen active, before the button
        // corners are read.
        bench->ui->gameObject()->GetComponent<engine::ui::Canvas>()->Layout(w, h);
        StepFrames(2);
        shots_.Shot("gameview-" + size + "-" + c.name + "-success");
        for (const char* button : {"AdBtnItem/AdBtn", "CollectBtnItem/CollectBtn"}) {
            engine::GameObject* b = success->FindChild(button);
            ASSERT_NE(b, nullptr) << button;
            engine::Vec3 corners[4];
            b->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
            ScreenBox rect;
            // Adding all four corners gives the upright rectangle around the button, in the same
            // form as the appliance's box.
            for (auto& p : corners) rect.Add(p.x, p.y);
            EXPECT_FALSE(box.Meets(rect)) << size << " " << c.name << " lies under " << button << ": (" << box.x0
                                          << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << "), button ("
                                          << rect.x0 << ", " << rect.y0 << ")-(" << rect.x1 << ", " << rect.y1 << ")";
        }
        // Hidden again so that the next appliance is checked and photographed with the HUD alone.
        success->SetActive(false);
    }
    ExpectNoWarnings(log);
}

// Each pair is width and height in pixels, and the whole appliance list is run once per pair.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, GameViewTest,
                         ::testing::Values(std::pair{405, 720}, std::pair{1080, 2340}, std::pair{1536, 2048}),
                         GameViewTest::SizeName);

}  // namespace
