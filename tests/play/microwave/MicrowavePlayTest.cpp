// Plays the microwave's level parts headless with scripted touches, from the
// first screw to the success sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "game/data/DataManager.h"
#include "game/data/DataReader.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/Screw.h"
#include "game/tools/ToolBase.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/StepShots.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using engine::Vec3;
using Effect = game::EffectController::EffectType;

namespace {

class MicrowavePlayTest : public BenchPlayTest<MicrowaveBench> {
protected:
    template <class T>
    T* PartNamed(const std::string& name) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool WaitFor(const std::function<bool()>& done, int frames = 400) { return RunUntil(done, frames); }

    // Unscrews (or screws in) every screw of the casing in turn.
    void TurnScrews(bool in) {
        for (const char* name : {"Screws/Screw1", "Screws/Screw2", "Screws/Screw3"}) {
            auto* s = PartNamed<game::Screw>(name);
            ASSERT_NE(s, nullptr) << name;
            ASSERT_TRUE(WaitFor([&] { return s->isStartSuccess && (in ? s->isPart02 : s->isPart01); })) << name;
            Player().TurnScrew(s);
        }
    }
    void ExpectSuccess() {
        ASSERT_TRUE(WaitFor([&] { return bench->group->isSuccess; }, 600));
        // The HUD may have been opened when play started; the success screen follows.
        ASSERT_TRUE(WaitFor([&] { return SuccessScreenOpened(*bench->ui); }, 600));
    }
};

TEST_F(MicrowavePlayTest, FirstLevelPartDustyFanGrilleFromTheFirstScrewToSuccess) {
    engine::LogCapture log;
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    EXPECT_EQ(game::LevelController::GetCurrLevelPart(), 4001);
    auto* casing = PartNamed<game::DragMoveCap>("Casing");
    auto* grille = PartNamed<game::ClearDust>("FanGrille");
    ASSERT_NE(casing, nullptr);
    ASSERT_NE(grille, nullptr);

    StepFrames(70);
    Shot("01-screws");
    TurnScrews(false);
    ASSERT_TRUE(WaitFor([&] { return casing->currState == game::DragMoveCap::state::dragAway; }));
    Shot("02-casing");
    Player().DragCapOff(casing, {0.4f, 0, 0});
    ASSERT_TRUE(WaitFor([&] { return casing->IsOpened(); }));
    ASSERT_TRUE(WaitFor([&] { return grille->isStartSuccess; }));
    StepFrames(30);
    Shot("03-dusty-grille");
    Player().Brush(grille);
    Shot("04-brushed");
    ASSERT_TRUE(WaitFor([&] { return grille->IsFinish(); }));
    ASSERT_TRUE(WaitFor([&] { return casing->currState == game::DragMoveCap::state::dragBack; }));
    Player().DragCapHome(casing);
    EXPECT_EQ(casing->currState, game::DragMoveCap::state::good);
    TurnScrews(true);

    // Once the camera has stepped back, confetti bursts over the repaired microwave until the success screen.
    engine::GameObject* confetti = bench->effects->GetEffect(Effect::mircowaveOvenSuccess);
    ASSERT_NE(confetti, nullptr);
    ASSERT_TRUE(WaitFor([&] { return bench->group->isSuccess; }));
    EXPECT_FALSE(confetti->ActiveInHierarchy());
    ASSERT_TRUE(WaitFor([&] { return confetti->ActiveInHierarchy(); }, 120));
    // ...and the microwave bounces on the bench while its display blinks.
    auto* animator = bench->group->gameObject()->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Enabled());
    StepFrames(6);
    EXPECT_EQ(animator->CurrentState(), "Success");
    EXPECT_LT(bench->group->transform()->LocalScale().y, 0.99f);
    StepFrames(14);
    const Vec3 top = bench->group->transform()->Position();
    EXPECT_NEAR(confetti->transform()->Position().x, top.x, 1e-3f);
    EXPECT_GT(confetti->transform()->Position().y, top.y + 0.4f);
    int flying = 0;
    for (auto* ps : confetti->GetComponentsInChildren<engine::anim::ParticleSystem>()) flying += ps->ParticleCount();
    EXPECT_GT(flying, 50);
    Shot("05-success");
    StepFrames(90);
    EXPECT_EQ(bench->group->transform()->LocalScale(), Vec3(1));
    EXPECT_TRUE(bench->group->gameObject()->FindChild("Body/ControlPanel/Display/Digits")->ActiveSelf());
    ExpectSuccess();
    EXPECT_FALSE(confetti->ActiveInHierarchy());
    ExpectNoWarnings(log);
}

// Both level tables bring every part kind of the microwave to the player within the first two levels:
// the parts a level part takes off on the way to its broken ones count, fasteners included.
TEST_F(MicrowavePlayTest, TheFirstTwoLevelsMeetEveryPartKind) {
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    game::Group* group = bench->group;
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        std::set<std::string> met;
        for (game::LevelData& level : *levels) {
            if (level.level > 2) continue;
            for (int id : level.GetLevelPartArr()) {
                game::LevelPartData* row = game::DataManager::GetLevelPartData(id);
                ASSERT_NE(row, nullptr) << table << ": level part " << id;
                for (int slot = 0; slot <= game::LevelPartData::GetEndPart(); ++slot) {
                    if (row->GetDepth(slot) <= 0) continue;
                    game::PartNodeKey_Tree* tree = group->FindPartTypeNode(static_cast<game::PartType>(slot));
                    ASSERT_NE(tree, nullptr) << table << ": level part " << id << " breaks a slot the microwave lacks";
                    for (; tree && tree->parentPartNodeKey_Tree; tree = tree->parentPartNodeKey_Tree) {
                        game::PartNode* node = group->FindNode(tree->partNodeID);
                        ASSERT_TRUE(node && node->mPart);
                        met.insert(node->mPart->Name());
                        for (auto& f : node->onOffList) met.insert(f->TypeName());
                    }
                }
            }
        }
        for (const char* kind : {"Screw", "Casing", "Door", "Turntable", "FanGrille", "GussetPlate", "WireSet"})
            EXPECT_TRUE(met.count(kind)) << table << ": the first two levels never bring " << kind;
    }
}

}  // namespace

namespace {

class MicrowaveLevelPartTest : public MicrowavePlayTest, public ::testing::WithParamInterface<LevelPartCase> {};

// Every part kind of the microwave is met in the first levels; each level part plays to its success sequence.
TEST_P(MicrowaveLevelPartTest, PlaysToTheSuccessSequence) {
    const LevelPartCase& c = GetParam();
    engine::LogCapture log;
    bench->group = LoadLevelPart(*bench->ui, c.levelPart);
    ASSERT_NE(bench->group, nullptr);

    // One screenshot (on request) as each item starts listening for taking off and again for putting back.
    const std::string prefix = std::to_string(c.levelPart) + "-";
    PhaseNames names(prefix);
    const long start = App().FramesRun();
    PlayListening(App(), *bench->group, Player(), 9000, [&](game::ItemBase* next) {
        if (auto name = names.Next(PhaseOf(*next))) Shot(*name);
        Player().WorkOnce();
    });
    ASSERT_TRUE(bench->group->isSuccess) << Describe();
    RecordProperty("secondsToSuccess", std::to_string((App().FramesRun() - start) / 60));
    StepFrames(90);  // the camera's success move and the appliance's show
    Shot(prefix + "success");
    ExpectSuccess();

    // Each named part is worked, first touched in the order given.
    ExpectWorkedInOrder(Player().Worked(), c.mustWork, [&] { return Describe(); });
    if (HasFatalFailure()) return;
    ExpectNoWarnings(log);
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, MicrowaveLevelPartTest,
                         ::testing::Values(LevelPartCase{4001, {"Screw1", "Screw2", "Screw3", "Casing", "FanGrille"}},
                                           LevelPartCase{4002, {"Screw1", "Casing", "WireSet"}},
                                           LevelPartCase{4003, {"Casing", "GussetPlate"}},
                                           LevelPartCase{4004, {"Door", "Turntable"}},
                                           LevelPartCase{4005, {"Casing", "FanGrille", "WireSet"}},
                                           LevelPartCase{4006, {"Door", "Turntable", "Screw1", "Casing", "GussetPlate"}},
                                           LevelPartCase{4007, {"Casing", "GussetPlate", "FanGrille"}},
                                           LevelPartCase{4008, {"Door", "Turntable", "Screw1", "Casing", "WireSet"}},
                                           LevelPartCase{4012, {"Door", "Turntable", "Casing", "WireSet", "DoorHandle"}},
                                           LevelPartCase{4013, {"Casing", "FanGrille", "GussetPlate", "ControlBoard"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// Every step's pose frames the worked part whole on the screen, with room round it, clear of the icon
// row and the trash bin, on a small phone, a tall phone and a tablet: every level part of the microwave.
using MicrowavePosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(MicrowavePosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    ExpectPosesFramed("microwave", {4001, 4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011, 4012, 4013},
                      kShelvedAndAside);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MicrowavePosesTest, PoseScreens(), MicrowavePosesTest::SizeName);

}  // namespace
