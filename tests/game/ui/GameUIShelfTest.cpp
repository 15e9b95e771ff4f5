// The real microwave on the bench with the real HUD: the plate pried off the
// appliance waits on the shelf slot the player sees, drawn over the panel,
// and goes back from there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/MeshRenderer.h"
#include <cmath>
#include "game/mechanics/GussetPlate.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/StepShots.h"
#include "tests/support/PlayTest.h"
#include "game/ui/ScreenTweens.h"

namespace {
using engine::Vec3;

// Joins the microwave bench, which brings cameras, screens and HUD, with a player that works the
// appliance. The whole path from prying the plate off to fitting it back therefore runs on real
// parts.
class GameUIShelfTest : public rbtest::PlayTest {
protected:
    GameUIShelfTest() {
        bench.emplace(GetWorld());
        shots_.Enable(GetWorld());  // RB_SCREENSHOT_DIR=folder: pictures of the plate on the shelf
    }
    // Takes the bench down before the other members. Left to the declaration order, shots_ would
    // be destroyed first.
    ~GameUIShelfTest() override { bench.reset(); }
    void Shot(const std::string& name) { shots_.Shot(name); }
    std::optional<rbtest::MicrowaveBench> bench;
    rbtest::StepShots shots_;
};

TEST_F(GameUIShelfTest, ThePriedPlateWaitsOnTheDrawnSlotOverThePanelAndGoesBackFromIt) {
    game::LevelController::Init();
    game::LevelController::LoadAppliance(4003, false);  // the broken gusset plate
    auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
    ASSERT_NE(model, nullptr);
    // The bench and the player work on a group, which exists only after the appliance is loaded,
    // so it is handed over here. The HUD is then opened before the appliance is activated.
    bench->group = model->GetGroup();
    bench->ui->OpenUI(game::UIType::GameUI);
    game::LevelController::ActiveAppliance();
    game::GameUI* hud = bench->hud;
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->ShelfSlotCount(), 4);
    engine::GameObject* plateGo = bench->group->gameObject()->FindChild("GussetPlate");
    ASSERT_NE(plateGo, nullptr);
    auto* plate = plateGo->GetComponent<game::GussetPlate>();

    rbtest::AppliancePlayer player(App(), bench->camera, bench->front, bench->group);
    // Works until the first part claims a shelf slot. When there is nothing to do at the moment,
    // ten frames pass so that a running animation can end; forty rounds are the limit.
    for (int i = 0; i < 40 && hud->currMaxIndex == 0; ++i)
        if (!player.WorkOnce()) StepFrames(10);
    ASSERT_EQ(hud->currMaxIndex, 1) << "worked: " << player.WorkedText();
    // The slot is counted as soon as it is asked for, while the panel is still sliding and the
    // plate may be hidden. The checks on its place need both to be over.
    ASSERT_TRUE(RunUntil([&] { return !hud->isBottomItemSliding && plateGo->ActiveSelf(); }, 60));
    StepFrames(5);
    EXPECT_EQ(plate->currState, game::GussetPlate::state::Remove);
    EXPECT_EQ(plateGo->Layer(), game::ConstantVar::Layer::FrontItem) << "drawn by the front camera, over the interface";
    EXPECT_GE(bench->front->overlayOrder, 0);
    // The plate lives in the 3D world and the slot on the canvas, so the plate is projected
    // through the front camera before the two are compared in pixels.
    Vec3 onScreen = bench->front->WorldToScreenPoint(plateGo->transform()->Position());
    Vec3 slot = hud->choosePartsGridArr[0]->transform()->Position();
    EXPECT_NEAR(onScreen.x, slot.x, 2.0f);
    EXPECT_NEAR(onScreen.y, slot.y, 2.0f);
    EXPECT_FLOAT_EQ(game::uib::AnchorPos(hud->bottomItem.Get()).y, hud->bottomItemOriPos.y) << "the shelf is up";
    Shot("shelf-plate");
    // It fits its slot: the shelf holds it, it does not cover the panel.
    engine::Bounds b = plateGo->GetComponentInChildren<engine::MeshRenderer>(true)->WorldBounds();
    // Grows the box over all the plate's renderers, hidden ones included, so that no piece
    // sticking out of the slot is overlooked.
    for (auto* r : plateGo->GetComponentsInChildren<engine::MeshRenderer>(true)) b.Encapsulate(r->WorldBounds());
    Vec3 lo = bench->front->WorldToScreenPoint(b.center - b.extents);
    Vec3 hi = bench->front->WorldToScreenPoint(b.center + b.extents);
    // The cell size is in units of a 720-wide canvas. On a screen 1440 pixels wide, a cell of 100
    // units would cover 200 pixels.
    const float cell = hud->shelfGrid()->cellSize.x * static_cast<float>(GetWorld().screenWidth) / 720.0f;
    EXPECT_LE(std::abs(hi.x - lo.x), cell);
    EXPECT_LE(std::abs(hi.y - lo.y), cell);

    // Finishing the appliance includes fetching the plate from the shelf, so the count has to be
    // back at zero afterwards.
    ASSERT_TRUE(player.PlayToSuccess()) << player.WorkedText();
    EXPECT_EQ(hud->currMaxIndex, 0);
    StepFrames(30);
    EXPECT_LT(game::uib::AnchorPos(hud->bottomItem.Get()).y, hud->bottomItemOriPos.y - 500) << "the empty shelf went down";
}

}  // namespace
