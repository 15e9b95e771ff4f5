// Plays the refrigerator's level parts headless with scripted touches: the
// cover off its back and the compressor replaced, the condenser grille
// brushed, the worn door polished and painted in a colour tapped on the HUD,
// the control panel's broken buttons pulled and replaced, through to the
// success show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Refrigerator.h"
#include "game/data/DataManager.h"
#include "game/data/DataReader.h"
#include "game/flow/LevelServices.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/PolishingPaint.h"
#include "game/tools/ToolBase.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::PolishingPaint;

namespace {

class FridgePlayTest : public BenchPlayTest<MicrowaveBench> {
protected:
    FridgePlayTest()
        : BenchPlayTest(StepShots::Screen(), [](MicrowaveBench& b) { game::LevelServices::AddPaintSwatches(*b.tools); }) {}
    void Load(int levelPart) {
        bench->group = LoadLevelPart(*bench->ui, levelPart);
        ASSERT_NE(bench->group, nullptr);
    }
    template <class T>
    T* PartNamed(const std::string& name) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    game::GameUI* Hud() const { return bench->ui->gameUI.Get(); }
    Vec2 ScreenOf(const Vec3& world) const {
        const Vec3 p = bench->camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    bool WaitFor(const std::function<bool()>& done, int frames = 400) { return RunUntil(done, frames); }
    void Tap(Vec2 at) {
        GetInput().QueuePointerDown(at);
        StepFrames(1);
        GetInput().QueuePointerUp(at);
        StepFrames(1);
    }
    // A button of the interface, tapped where it is on the screen.
    void TapUI(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        const Vec3 p = button->transform()->Position();
        Tap({p.x, p.y});
    }

    // Moves the tool in the finger's offset over the door's face in rows, `step` pixels apart.
    void Sweep(PolishingPaint* part, float step, const std::function<bool()>& done) {
        engine::Input& input = GetInput();
        const Vec2 grab = App().ScreenSize() * 0.5f;
        input.QueuePointerDown(grab);
        StepFrames(1);
        ASSERT_NE(part->currTool.Get(), nullptr) << part->Name() << " has no tool";
        const Vec3 tool3 = bench->front->WorldToScreenPoint(part->currTool->transform()->Position());
        const Vec2 tool(tool3.x, tool3.y);
        const engine::Bounds b = part->itemColliderArr.front()->WorldBounds();
        const Vec2 lo = ScreenOf(b.Min()), hi = ScreenOf(b.Max());
        const Vec2 mn(std::min(lo.x, hi.x), std::min(lo.y, hi.y)), mx(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
        Vec2 finger = grab;
        const int rows = static_cast<int>((mx.y - mn.y) / step) + 1;
        for (int row = 0; row <= rows && !done(); ++row) {
            const float y = std::min(mn.y + step * static_cast<float>(row), mx.y);
            for (int k = 0; k <= 24 && !done(); ++k) {
                const float t = static_cast<float>(k) / 24.0f;
                const float x = (row % 2 == 0) ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t;
                finger = grab + (Vec2(x, y) - tool);
                input.QueuePointerMove(finger);
                StepFrames(1);
            }
        }
        input.QueuePointerUp(finger);
        StepFrames(1);
    }
    void Polish(PolishingPaint* p) {
        ASSERT_TRUE(WaitFor([&] { return p->isStartSuccess && p->currTool; })) << p->Name() << " has no polisher";
        StepFrames(25);  // the polisher pops in
        if (toolReady_) toolReady_(p);
        for (int pass = 0; pass < 4 && !p->IsFinish(); ++pass) Sweep(p, 55, [&] { return p->IsFinish(); });
        // Short of 95 %: the done button finishes, as a player would press it.
        if (!p->IsFinish() && Hud()->isShowDoneBtn) {
            StepFrames(30);
            TapUI(Hud()->doneBtn->gameObject());
        }
        EXPECT_TRUE(p->IsFinish()) << p->Name() << " is polished to " << p->Coverage() * 100 << " %";
    }
    void Paint(PolishingPaint* p, int colour) {
        ASSERT_TRUE(WaitFor([&] { return p->isStartSuccess; })) << p->Name();
        ASSERT_TRUE(WaitFor([&] { return Hud()->chooseColorItem->ActiveSelf() && !Hud()->stopOperation; }))
            << "the colours never came up";
        StepFrames(10);
        Shot(std::to_string(game::LevelController::State().currLevelPartID) + "-colours");
        TapUI(Hud()->colorItemArr[static_cast<size_t>(colour)].buttonListener->gameObject());
        ASSERT_EQ(p->currState, PolishingPaint::state::paint) << "the colour tap did not reach the part";
        StepFrames(25);  // the spray gun pops in
        if (toolReady_) toolReady_(p);
        bool finishing = false;
        auto done = [&] { return finishing || p->currState != PolishingPaint::state::paint; };
        for (int pass = 0; pass < 4 && !done(); ++pass) Sweep(p, 75, done);
        if (!done() && Hud()->isShowDoneBtn) {
            StepFrames(30);
            TapUI(Hud()->doneBtn->gameObject());
        }
        finishing = true;
        EXPECT_TRUE(WaitFor([&] { return p->IsFinish(); }, 60)) << p->Name() << " is painted to " << p->Coverage() * 100 << " %";
    }

    // One gesture on whatever listens; the refrigerator's own kinds here, the rest by the shared player.
    void WorkOnce(game::ItemBase* next, int colour) {
        if (auto* p = dynamic_cast<PolishingPaint*>(next)) {
            worked_.push_back(p->Name());
            if (p->IsPolishing())
                Polish(p);
            else
                Paint(p, colour);
        } else if (auto* d = dynamic_cast<game::DragDisplaceItem*>(next)) {
            worked_.push_back(d->Name());
            Player().Replace(d);
            WaitFor([&] { return d->IsFinish(); });
        } else if (auto* b = dynamic_cast<game::Button*>(next)) {
            worked_.push_back(b->Name());
            Player().ReplaceButtons(b);
            WaitFor([&] { return b->IsFinish(); });
        } else {
            worked_.push_back(next->Name());
            Player().WorkOnce();
        }
    }
    // Plays the level part on to its success show, one gesture at a time; eachStep sees what listens.
    void PlayOut(const std::function<void(game::ItemBase*)>& eachStep) {
        PlayListening(App(), *bench->group, Player(), 15000, [&](game::ItemBase* next) {
            eachStep(next);
            WorkOnce(next, 0);
        });
        ASSERT_TRUE(bench->group->isSuccess) << "worked: " << Worked();
    }
    std::string Worked() const {
        std::string s;
        for (auto& w : worked_) s += w + " ";
        return s;
    }

    std::vector<std::string> worked_;
    std::function<void(PolishingPaint*)> toolReady_;  // called once the tool is in the hand, before the first stroke
};

using FridgeCase = LevelPartCase;
class FridgeLevelPartTest : public FridgePlayTest, public ::testing::WithParamInterface<FridgeCase> {};

TEST_P(FridgeLevelPartTest, PlaysToTheSuccessShow) {
    const FridgeCase& c = GetParam();
    engine::LogCapture log;
    Load(c.levelPart);
    const std::string prefix = std::to_string(c.levelPart) + "-";
    PhaseNames names(prefix);
    PlayListening(App(), *bench->group, Player(), 15000, [&](game::ItemBase* next) {
        if (auto name = names.Next(PhaseOf(*next))) {
            StepFrames(20);
            Shot(*name);
        }
        WorkOnce(next, 0);
    });
    ASSERT_TRUE(bench->group->isSuccess) << "worked: " << Worked();
    StepFrames(90);
    Shot(prefix + "success");
    for (const std::string& name : c.mustWork)
        EXPECT_NE(std::find(worked_.begin(), worked_.end(), name), worked_.end()) << name << " is never worked: " << Worked();
    ExpectNoWarnings(log);
}

INSTANTIATE_TEST_SUITE_P(AllLevelParts, FridgeLevelPartTest,
                         ::testing::Values(FridgeCase{6001, {"Grille"}}, FridgeCase{6002, {"DoorPolish", "DoorPaint"}},
                                           FridgeCase{6003, {"ScrewL", "ScrewR", "BackCover", "Compressor"}},
                                           FridgeCase{6004, {"ButtonPanel"}}, FridgeCase{6005, {"DoorPaint"}},
                                           FridgeCase{6006, {"Grille", "Compressor"}},
                                           FridgeCase{6007, {"ButtonPanel", "DoorPolish", "DoorPaint"}},
                                           FridgeCase{6008, {"Compressor", "DoorPaint"}},
                                           FridgeCase{6009, {"Grille", "Compressor", "ButtonPanel"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// The door as the player sees it: worn, polished, then painted in the colour tapped on the HUD.
class FridgeDoorPictures : public FridgePlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(FridgeDoorPictures, WornPolishedAndPainted) {
    const int colour = GetParam();
    game::ToolController::Instance()->UnlockPaintColor(colour);
    Load(6002);
    auto* polish = PartNamed<PolishingPaint>("DoorPolish");
    auto* paint = PartNamed<PolishingPaint>("DoorPaint");
    ASSERT_TRUE(polish && paint);
    ASSERT_TRUE(WaitFor([&] { return polish->isStartSuccess && polish->currTool; }, 600));
    StepFrames(30);
    const std::string name = "door-colour" + std::to_string(colour);
    Shot(name + "-1-worn");
    Polish(polish);
    StepFrames(40);
    Shot(name + "-2-polished");
    Paint(paint, colour);
    StepFrames(10);
    Shot(name + "-3-painted");
    const engine::Color want = game::ToolController::Instance()->GetPaintColor(colour);
    const engine::Color got = paint->itemRendererArr.front()->SharedMaterial()->MainTexture()->GetPixel(1, 1);
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
}
INSTANTIATE_TEST_SUITE_P(TwoColours, FridgeDoorPictures, ::testing::Values(0, 4));

// Each door's handle stands on its door: the bar a little out from the panel's face, held by
// standoffs that reach from behind the bar into the face.
TEST_F(FridgePlayTest, TheHandlesStandOnTheirDoors) {
    Load(6001);
    auto box = [&](const std::string& path) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(path);
        EXPECT_NE(go, nullptr) << path;
        auto* r = go ? go->GetComponent<engine::MeshRenderer>() : nullptr;
        return r ? r->WorldBounds() : engine::Bounds();
    };
    for (const char* door : {"Body/FreezerDoor", "Body/FridgeDoor"}) {
        SCOPED_TRACE(door);
        const std::string d(door);
        const float face = box(d + "/Panel").Min().z;  // the front faces -z
        const engine::Bounds bar = box(d + "/Handle/Bar");
        EXPECT_LT(bar.Max().z, face) << "the bar stands clear of the door";
        EXPECT_GT(bar.Max().z, face - 0.04f) << "the bar stands close to the door";
        for (const char* post : {"/Handle/PostTop", "/Handle/PostBottom"}) {
            const engine::Bounds p = box(d + post);
            EXPECT_GE(p.Max().z, face) << post << " reaches the door";
            EXPECT_LE(p.Min().z, bar.Max().z) << post << " reaches the bar";
        }
    }
}

// The first two refrigerator levels bring every kind of its parts.
TEST_F(FridgePlayTest, TheFirstRefrigeratorLevelsMeetEveryPartKind) {
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        std::set<int> slots;
        int fridgeLevels = 0;
        for (game::LevelData& level : *levels) {
            const auto ids = level.GetLevelPartArr();
            if (ids.empty() || ids.front() / 1000 != 6 || ++fridgeLevels > 2) continue;
            for (int id : ids) {
                game::LevelPartData* row = game::DataManager::GetLevelPartData(id);
                ASSERT_NE(row, nullptr) << id;
                for (int s = 0; s <= game::LevelPartData::GetEndPart(); ++s)
                    if (row->GetDepth(s) > 0) slots.insert(s);
            }
        }
        // Compressor (Part02), grille (Part03), polish (Part04), paint (Part05), buttons (Part06).
        for (int s : {1, 2, 3, 4, 5}) EXPECT_TRUE(slots.count(s)) << table << ": slot " << s + 1 << " never met";
    }
}

// Where polishing and painting come first.
struct Seat {
    int level = 0, index = 0, levelPart = 0;
    std::vector<game::PartType> slots;  // the polished and painted slots it breaks
};
constexpr game::PartType kPolishSlot = game::PartType::Part04, kPaintSlot = game::PartType::Part05;

std::vector<Seat> DoorSeats(std::vector<game::LevelData>& levels) {
    std::vector<Seat> out;
    for (game::LevelData& level : levels) {
        const std::vector<int>& parts = level.GetLevelPartArr();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i] / 1000 != 6) continue;
            game::LevelPartData* row = game::DataManager::GetLevelPartData(parts[i]);
            Seat seat{level.level, static_cast<int>(i), parts[i], {}};
            for (game::PartType slot : {kPolishSlot, kPaintSlot})
                if (row && row->GetDepth(static_cast<int>(slot)) > 0) seat.slots.push_back(slot);
            if (!seat.slots.empty()) out.push_back(seat);
        }
    }
    return out;
}

// Both tables teach the door's two steps on the first level part that has them, and never again.
TEST_F(FridgePlayTest, BothTablesGuideTheDoorOnlyWhereItFirstAppears) {
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        std::vector<Seat> seats = DoorSeats(*levels);
        ASSERT_GE(seats.size(), 2u) << table;
        EXPECT_EQ(seats.front().slots.size(), 2u) << table << ": the first door level part should polish and paint";
        for (size_t k = 0; k < seats.size(); ++k) {
            game::LevelData& level = (*levels)[static_cast<size_t>(seats[k].level - 1)];
            const auto* guided = level.GetGuideParts(seats[k].index);
            for (game::PartType slot : seats[k].slots) {
                const bool hinted = guided && std::find(guided->begin(), guided->end(), slot) != guided->end();
                EXPECT_EQ(hinted, k == 0) << table << ": level " << seats[k].level << " part " << seats[k].index << " slot "
                                          << static_cast<int>(slot) + 1 << (k == 0 ? " shows no hint" : " hints again");
            }
        }
    }
}

// Played from the level table: the rubbing hand shows over the polisher and the spray gun where
// the door first comes, and not the next time.
TEST_F(FridgePlayTest, TheDoorHintsWhereItFirstAppearsAndNotLater) {
    auto levels = game::DataReader::LoadImportData<game::LevelData>(game::DataManager::LevelTableName());
    ASSERT_TRUE(levels);
    const std::vector<Seat> seats = DoorSeats(*levels);
    ASSERT_GE(seats.size(), 2u);
    for (int k = 0; k < 2 && !HasFatalFailure(); ++k) {
        const Seat& seat = seats[static_cast<size_t>(k)];
        SCOPED_TRACE("level " + std::to_string(seat.level) + " part " + std::to_string(seat.index));
        game::LevelController::Init();
        if (game::LevelController::GetCurrLevel() != seat.level || game::LevelController::GetCurrLevelPartIndex() != seat.index) {
            ASSERT_TRUE(game::LevelController::SetFreeLevel(seat.level, seat.index));
        }
        ASSERT_EQ(game::LevelController::GetCurrLevelPart(), seat.levelPart);
        player_.reset();
        worked_.clear();
        ASSERT_NE(bench->StartLevelPart(), nullptr);
        size_t steps = 0;
        toolReady_ = [&](PolishingPaint* p) {
            ++steps;
            const std::string what = p->Name() + (p->IsPolishing() ? " polishing" : " painting");
            if (k == 0) {
                ASSERT_TRUE(bench->guides->isShowGuide) << what << ": no hint";
                EXPECT_EQ(bench->guides->ShownType(), game::GuidePanel::GuideType::freeMove) << what;
                Shot("guide-" + std::to_string(seat.levelPart) + "-" + p->Name());
            } else {
                EXPECT_FALSE(bench->guides->isShowGuide) << what << ": a hint for steps taught before";
            }
        };
        PlayOut([&](game::ItemBase* next) {
            if (k == 1) {
                EXPECT_FALSE(bench->guides->isShowGuide) << next->Name() << ": a hint on a later level";
            }
        });
        EXPECT_EQ(steps, seat.slots.size()) << "worked: " << Worked();
        EXPECT_FALSE(bench->guides->isShowGuide) << "a hint outlives its level part";
    }
    toolReady_ = nullptr;
}

// Every step's pose frames the worked part whole on the screen, with room round it, clear of the icon
// row and the trash bin, on a small phone, a tall phone and a tablet: every level part of the refrigerator.
using FridgePosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(FridgePosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    game::LevelServices::AddPaintSwatches(*bench->tools);  // the door paint
    ExpectPosesFramed("refrigerator", {6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009}, kShelvedAndAside);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, FridgePosesTest, PoseScreens(), FridgePosesTest::SizeName);

}  // namespace
