/*
 * Opens the HUD over a fake appliance and checks its row of part icons, the shelf for removed
 * parts, the bin and the developer switches. The fake model gives each part an icon kind, the
 * level state lists the broken parts, and the HUD turns the two into slots when it opens; that is
 * why everything is set up before the screen is opened. After that, start and finish calls drive
 * the icons, while requests and returns drive the shelf. Frames are stepped by hand, so a test can
 * look at the middle of a slide as well as its end.
 */
#include <map>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/devtools/TestController.h"
#include "game/presentation/MainCamera.h"
#include "game/ui/ButtonListener.h"
#include "game/flow/LevelServices.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/ScreenTweens.h"

namespace {
using game::GameUI;
using game::PartType;
using game::UIType;
using engine::Vec3;
using Kind = GameUI::PartIconType;

// An appliance whose parts carry the icon kinds a test gives them.
struct IconModel : uitest::FakeModel {
    std::map<PartType, Kind> kinds;
    explicit IconModel(int* loads, std::map<PartType, Kind> k) : FakeModel(loads), kinds(std::move(k)) {}
    // A part missing from the map counts as none, so a test names just the parts that should get
    // an icon.
    int PartIconType(PartType p) const override {
        auto it = kinds.find(p);
        return static_cast<int>(it == kinds.end() ? Kind::none : it->second);
    }
};

// The real HUD screen on the real canvas, opened over a level part whose
// broken parts have the given kinds.
class GameUITest : public uitest::UITest {
protected:
    // The order is fixed: the hook supplies the model, loading creates it, the broken parts are
    // then put into the level state, and the HUD opens last, since it reads both.
    void Open(std::map<PartType, Kind> kinds, std::vector<std::vector<PartType>> stages) {
        game::LevelController::Hooks h;
        // The map is captured by value, so the hook still has it after Open has returned and its
        // argument is gone.
        h.loadAppliance = [this, kinds](const std::string&) { return std::make_unique<IconModel>(&loads, kinds); };
        game::LevelController::SetHooks(std::move(h));
        game::LevelController::LoadAppliance(false);
        game::LevelController::State().brokenPartList = std::move(stages);
        W().CreateObject("AdsController")->AddComponent<game::AdsController>();
        game::ScreenScene::Build(W());
        manager = game::UIManager::Instance();
        app.StepFrames(1);
        manager->OpenUI(UIType::GameUI);
        hud = manager->gameUI.Get();
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud, game::GetScreen<GameUI>(UIType::GameUI)) << "parts reach the registered screen";
        // The icon row pops in during this time and the HUD blocks operation until it is done, so
        // tests start with a HUD that reacts.
        Step(0.4f);
    }
    // Three broken parts in two stages but of two kinds: a brush slot that stands for two parts
    // and a connect slot that stands for one.
    void OpenMicrowaveLike() {
        Open({{PartType::Part03, Kind::brush}, {PartType::Part04, Kind::brush}, {PartType::Part06, Kind::connect}},
             {{PartType::Part03, PartType::Part04}, {PartType::Part06}});
    }
    engine::GameObject* Panel() { return hud->bottomItem.Get(); }
    float PanelY() { return game::uib::AnchorPos(Panel()).y; }
    engine::ui::Image* Bg(int slot) { return hud->partIconBgImageArr[slot].Get(); }
    engine::ui::Image* Icon(int slot) { return hud->partIconImageArr[slot].Get(); }
    GameUI* hud = nullptr;
};

TEST_F(GameUITest, OneSlotPerKindThatLightsWhileWorkedAndTicksWhenEveryPartOfItIsDone) {
    OpenMicrowaveLike();
    EXPECT_FALSE(hud->stopOperation) << "the row has popped in";
    EXPECT_TRUE(hud->partIconItemArr[0]->ActiveSelf());
    EXPECT_TRUE(hud->partIconItemArr[1]->ActiveSelf());
    EXPECT_FALSE(hud->partIconItemArr[2]->ActiveSelf()) << "two kinds, two slots";
    auto* grid = hud->grid.Get();
    // With two slots, the line behind the icons spans the way from one centre to the next, which
    // is one cell plus one gap.
    EXPECT_FLOAT_EQ(hud->operationLineBg->gameObject()->GetComponent<engine::ui::RectTransform>()->Size().x,
                    grid->cellSize.x + grid->spacing.x);
    ASSERT_NE(hud->IconData(Kind::brush), nullptr);
    EXPECT_EQ(hud->IconData(Kind::brush)->count, 2);
    EXPECT_EQ(Icon(0)->spritePath, "UI/Icon_brush_Disable");

    hud->OnStart(Kind::brush);
    Step(0.3f);
    EXPECT_EQ(Bg(0)->spritePath, hud->partIconBgCurrSprite);
    EXPECT_EQ(Icon(0)->spritePath, "UI/Icon_brush_Enable");
    EXPECT_EQ(Bg(0)->gameObject()->GetComponent<engine::ui::RectTransform>()->Size(), hud->partIconBgCurrSpriteSize);

    // The slot counts down its two parts. The first finish leaves it active, and the second turns
    // it to finished and swaps the icon for the tick background.
    hud->OnFinish(Kind::brush);
    Step(0.3f);
    EXPECT_EQ(hud->IconData(Kind::brush)->state, GameUI::IconState::active) << "one brush part still to do";
    EXPECT_TRUE(Icon(0)->gameObject()->ActiveSelf());
    hud->OnFinish(Kind::brush);
    Step(0.3f);
    EXPECT_EQ(hud->IconData(Kind::brush)->state, GameUI::IconState::finished);
    EXPECT_FALSE(Icon(0)->gameObject()->ActiveSelf());
    EXPECT_EQ(Bg(0)->spritePath, hud->partIconBgFinishSprite);
    EXPECT_EQ(Bg(0)->gameObject()->GetComponent<engine::ui::RectTransform>()->Size(), engine::Vec2(53, 53));
    EXPECT_EQ(hud->IconData(Kind::connect)->state, GameUI::IconState::waiting) << "the other kind is untouched";

    // Kinds the level part does not have change nothing.
    for (Kind k : {Kind::none, Kind::usb, Kind::painter}) {
        hud->OnStart(k);
        hud->OnFinish(k);
        EXPECT_EQ(hud->IconData(k), nullptr);
    }
    // A lookup that added entries for unknown kinds would show up here as a size above 2.
    EXPECT_EQ(hud->currPartItemDataDic.size(), 2u);
}

TEST_F(GameUITest, MoreKindsThanSlotsAreReportedAndKeepToTheSlotsThereAre) {
    std::map<PartType, Kind> kinds;
    std::vector<PartType> stage;
    const Kind all[] = {Kind::brush, Kind::connect, Kind::usb, Kind::painter, Kind::polishing, Kind::removeRust, Kind::controller};
    for (int i = 0; i < 7; ++i) {
        kinds[static_cast<PartType>(i)] = all[i];
        stage.push_back(static_cast<PartType>(i));
    }
    // Capturing begins before Open, because the message is logged while the HUD builds its row.
    engine::LogCapture log;
    Open(kinds, {stage});
    EXPECT_TRUE(log.Contains("qzr broken parts too much"));
    for (auto& slot : hud->partIconItemArr) EXPECT_TRUE(slot->ActiveSelf());
    // The seventh kind was left without a slot. Starting and finishing it must not write to a slot
    // that belongs to another kind, nor past the end of the array.
    hud->OnStart(Kind::controller);  // the kind without a slot
    hud->OnFinish(Kind::controller);
    Step(0.3f);
    EXPECT_EQ(Icon(0)->spritePath, "UI/Icon_brush_Disable");
}

// Three parts ask for a place at three moments: with the shelf down, during its slide, and when it
// is up. The first two callbacks wait for the slide and the third runs at once.
TEST_F(GameUITest, TheShelfSlidesUpForItsFirstPartQueuesPartsDuringTheSlideAndGoesDownWhenEmpty) {
    OpenMicrowaveLike();
    const float shown = hud->bottomItemOriPos.y;
    EXPECT_FLOAT_EQ(PanelY(), shown - 530) << "hidden below the screen";
    std::vector<int> ran;
    Vec3 p0 = hud->GetItemScreenPosition([&] { ran.push_back(0); });
    EXPECT_TRUE(hud->isBottomItemSliding);
    EXPECT_TRUE(ran.empty()) << "the first part waits for the shelf";
    Step(0.1f);
    // Asked 0.1 s into the slide. It joins the first part's callback and must run after it, which
    // the list {0, 1} confirms.
    Vec3 p1 = hud->GetItemScreenPosition([&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty()) << "queued behind the slide";
    Step(0.3f);
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_FALSE(hud->isBottomItemSliding);
    EXPECT_FLOAT_EQ(PanelY(), shown);
    Vec3 p2 = hud->GetItemScreenPosition([&] { ran.push_back(2); });
    EXPECT_EQ(ran.back(), 2) << "the shelf is up: at once";

    // Each part lands on its own drawn slot, whatever the panel was doing when asked.
    const Vec3 got[] = {p0, p1, p2};
    // The first two places were handed out while the panel was low or moving. They still match the
    // slots at rest, so the HUD answers with the final place and not the momentary one.
    for (int i = 0; i < 3; ++i) {
        Vec3 slot = hud->choosePartsGridArr[i]->transform()->Position();
        EXPECT_NEAR(got[i].x, slot.x, 0.5f) << i;
        EXPECT_NEAR(got[i].y, slot.y, 0.5f) << i;
    }
    EXPECT_GT(p1.x, p0.x);

    // Two of the three parts are taken back, so one is left and the panel must not move. The third
    // return empties the shelf and sends it down by 530.
    hud->ReduceMaxIndex();
    hud->ReduceMaxIndex();
    Step(0.4f);
    EXPECT_FLOAT_EQ(PanelY(), shown) << "one part still waits";
    hud->ReduceMaxIndex();
    Step(0.4f);
    EXPECT_FLOAT_EQ(PanelY(), shown - 530);
    EXPECT_EQ(hud->currMaxIndex, 0);
    // The count stays at zero. A count of -1 would make the next part look like something other
    // than the first on an empty shelf.
    hud->ReduceMaxIndex();  // one too many
    EXPECT_EQ(hud->currMaxIndex, 0);
}

TEST_F(GameUITest, AFullShelfStacksFurtherPartsOnItsLastSlot) {
    OpenMicrowaveLike();
    std::vector<Vec3> at;
    for (int i = 0; i < 4; ++i) at.push_back(hud->GetItemScreenPosition(nullptr));
    // Opened after the four slots are filled, so the single warning counted below belongs to the
    // fifth part.
    engine::LogCapture log;
    Vec3 extra = hud->GetItemScreenPosition(nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_NEAR(extra.x, at[3].x, 1e-3f);
    EXPECT_NEAR(extra.y, at[3].y, 1e-3f);
    // The count runs past the four slots on purpose of balance: five parts went up, so five
    // returns are needed before the shelf is empty.
    EXPECT_EQ(hud->currMaxIndex, 5) << "taking them back still counts down to an empty shelf";
}

TEST_F(GameUITest, HidingTheShelfDuringItsSlideStillShowsTheWaitingParts) {
    OpenMicrowaveLike();
    bool shown = false;
    hud->GetItemScreenPosition([&] { shown = true; });
    Step(0.1f);
    // The slide is cut short, so its end will not come to run the waiting callback. Hiding has to
    // run it right here, or the part would stay invisible.
    hud->HideBottomItem();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hud->isBottomItemSliding);
    Step(0.4f);
    EXPECT_FLOAT_EQ(PanelY(), hud->bottomItemOriPos.y - 530);
    // Shows that the sliding state was really cleared. Otherwise this part would queue behind a
    // slide that no longer exists.
    bool next = false;
    hud->GetItemScreenPosition([&] { next = true; });
    Step(0.4f);
    EXPECT_TRUE(next) << "the next part slides the shelf up again";
}

TEST_F(GameUITest, TheBinShakesAndSettlesAndTheHudIsNotMadeTwice) {
    OpenMicrowaveLike();
    engine::Transform* bin = hud->trash->transform();
    hud->DoTrashAnima();
    // Early in the shake the scale must differ from 1; after 0.35 s in total it must be exactly 1
    // again, so that repeated shakes do not add up.
    Step(0.05f);
    EXPECT_NE(bin->LocalScale(), Vec3(1));
    Step(0.3f);
    EXPECT_EQ(bin->LocalScale(), Vec3(1));
    // Building the level services after the screens exist has to keep the HUD that is there, since
    // parts and the manager hold on to it.
    game::LevelServices::Build(W());
    EXPECT_EQ(manager->gameUI.Get(), hud);
}

TEST_F(GameUITest, DeveloperSwitchesHideTheIconRowAndShowThePassButton) {
    auto* dev = W().CreateObject("TestController")->AddComponent<game::TestController>();
    // The switches are set before the HUD opens, so that it finds them when it decides what to
    // show.
    dev->isHideGameUI = true;
    dev->isFreePassPart = true;
    OpenMicrowaveLike();
    EXPECT_FALSE(hud->topUI->ActiveSelf());
    ASSERT_TRUE(hud->testPassPartBtn->ActiveSelf());
    hud->testPassPartBtn->GetComponent<game::ButtonListener>()->Click();  // no repairable appliance: nothing happens
    EXPECT_FALSE(hud->testShowColorBtn->ActiveSelf());
}

// The trash reach is given for a 720-wide screen and grows with the screen;
// the shelf fits beside the bin on every shape.
class GameUITrashTest : public GameUITest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GameUITrashTest, TrashReachAndShelfFitFollowTheScreen) {
    auto [w, h] = GetParam();
    // The size is set before the screens are built, so that the canvas is laid out for this shape
    // from the start.
    W().screenWidth = w;
    W().screenHeight = h;
    engine::GameObject* camGo = W().CreateObject("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    auto* front = W().CreateObject("Front", camGo->transform())->AddComponent<engine::Camera>();
    auto* main = camGo->AddComponent<game::MainCamera>();
    main->mCamera = cam;
    main->frontCamera = front;
    OpenMicrowaveLike();
    // Pixels per canvas unit: 1 on a 720-wide screen and 2 on a 1440-wide one. There the bin's
    // centre, 72 units from the edge, lies at 1440 - 144 = 1296.
    const float k = static_cast<float>(w) / 720.0f;
    EXPECT_NEAR(hud->GetTrashScreenPos().x, static_cast<float>(w) - 72 * k, 1.0f) << "bottom right";
    engine::GameObject* item = W().CreateObject("Item");
    // Puts the item dx canvas units beside the bin, at depth 3 before the front camera. With a
    // reach of 100 on a 1440-wide screen, -95 is 190 pixels away and inside the 200, while -105 is
    // 210 and outside.
    auto at = [&](float dx) {
        Vec3 s = hud->GetTrashScreenPos() + Vec3(dx * k, 0, 0);
        item->transform()->SetPosition(front->ScreenToWorldPoint({s.x, s.y, 3.0f}));
        return hud->CheckTrash(item->transform(), 100);
    };
    EXPECT_TRUE(at(0));
    EXPECT_TRUE(at(-95));
    EXPECT_FALSE(at(-105));
    // No item means no hit; the call has to cope with null.
    EXPECT_FALSE(hud->CheckTrash(nullptr, 100));
    // The shelf's slots stay on the screen and clear of the bin on every shape.
    const float half = hud->shelfGrid()->cellSize.x * 0.5f * k;
    // Takes 64 units as half the bin's width. On a 720-wide screen the bin's centre is at 648, so
    // the shelf has to end at 584 or before.
    const float binLeft = hud->GetTrashScreenPos().x - 64 * k;
    for (const Vec3& slot : hud->choosePartGridOriPosArr) {
        EXPECT_GE(slot.x - half, 0.0f);
        EXPECT_LE(slot.x + half, binLeft);
    }
}

// Covers three aspect ratios, from a tall phone to a 3:4 tablet, and the 9:16 shape at two
// resolutions, which separates errors of scale from errors of layout.
INSTANTIATE_TEST_SUITE_P(Screens, GameUITrashTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1440, 2560}, std::pair{1080, 2340},
                                           std::pair{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
