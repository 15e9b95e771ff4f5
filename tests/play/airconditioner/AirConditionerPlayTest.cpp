// Plays the air conditioner's level parts headless with scripted touches,
// from the first screw to the success sequence, and checks that the level
// tables bring it to a new player early.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/appliance/MicrowaveOven.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/data/DataReader.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;
using Effect = game::EffectController::EffectType;

namespace {

class ApplianceLevelPartTest : public BenchPlayTest<MicrowaveBench>, public ::testing::WithParamInterface<LevelPartCase> {
protected:
    ApplianceLevelPartTest() : BenchPlayTest(StepShots::Screen()) {}
    // Loads a level part as the developer jump does, plays it to success and checks what was worked.
    void PlayLevelPart(const LevelPartCase& c, Effect effect) {
        engine::LogCapture log;
        bench->group = LoadLevelPart(*bench->ui, c.levelPart);
        ASSERT_NE(bench->group, nullptr);
        NewPlayer();

        const std::string prefix = std::to_string(c.levelPart) + "-";
        PhaseNames names(prefix);
        PlayListening(App(), *bench->group, *player_, 12000, [&](game::ItemBase* next) {
            if (auto name = names.Next(PhaseOf(*next))) {
                StepFrames(45);  // the part's pieces settle (the shelf slides in)
                shots_.Shot(*name);
            }
            player_->WorkOnce();
            if (next->IsFinish() && next->isStartSuccess)
                shots_.Shot(prefix + std::to_string(names.Count()) + "-" + next->Name() + "-done");
        });
        ASSERT_TRUE(bench->group->isSuccess) << Describe();
        engine::GameObject* confetti = bench->effects->GetEffect(effect);
        ASSERT_NE(confetti, nullptr);
        ASSERT_TRUE(RunUntil([&] { return confetti->ActiveInHierarchy(); }, 150));
        StepFrames(40);
        shots_.Shot(prefix + "success");
        ASSERT_TRUE(RunUntil([&] { return SuccessScreenOpened(*bench->ui); }, 600));
        ExpectWorkedInOrder(player_->Worked(), c.mustWork, [&] { return Describe(); });
        if (HasFatalFailure()) return;
        ExpectNoWarnings(log);
    }
};

class AirConditionerLevelPartTest : public ApplianceLevelPartTest {};

TEST_P(AirConditionerLevelPartTest, PlaysToTheSuccessSequence) {
    PlayLevelPart(GetParam(), Effect::airConditionerSuccess);
    if (HasFatalFailure()) return;
    // The success show: the animation runs on the model.
    auto* animator = bench->group->gameObject()->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    AllLevelParts, AirConditionerLevelPartTest,
    ::testing::Values(LevelPartCase{5001, {"Screw1", "Screw2", "Screw3", "FrontCover", "Filter"}},
                      LevelPartCase{5002, {"Louvre"}}, LevelPartCase{5003, {"Screw1", "FrontCover", "ControlBoard"}},
                      LevelPartCase{5004, {"ButtonPanel"}}, LevelPartCase{5005, {"FrontCover", "WireSet"}},
                      LevelPartCase{5006, {"FrontCover", "Filter", "ControlBoard"}},
                      LevelPartCase{5007, {"Louvre", "ButtonPanel"}}, LevelPartCase{5008, {"FrontCover", "WireSet", "Filter"}},
                      LevelPartCase{5009, {"FrontCover", "Filter", "WireSet", "ButtonPanel"}}),
    [](const auto& info) { return std::to_string(info.param.levelPart); });

class MicrowaveReplacedPartsTest : public ApplianceLevelPartTest {};

TEST_P(MicrowaveReplacedPartsTest, PlaysToTheSuccessSequence) { PlayLevelPart(GetParam(), Effect::mircowaveOvenSuccess); }

INSTANTIATE_TEST_SUITE_P(HandleAndBoard, MicrowaveReplacedPartsTest,
                         ::testing::Values(LevelPartCase{4009, {"DoorHandle"}},
                                           LevelPartCase{4010, {"Screw1", "Casing", "ControlBoard"}},
                                           LevelPartCase{4011, {"Casing", "ControlBoard", "DoorHandle"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// Both level tables bring the air conditioner within the first ten levels, and each of its
// part kinds within its first level parts there.
class AirConditionerLevels : public PlayTest {};  // the real content's tables

TEST_F(AirConditionerLevels, ANewPlayerMeetsItAndEveryKindWithinTheFirstTenLevels) {
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        std::set<int> slots;
        int firstLevel = 0;
        for (game::LevelData& level : *levels) {
            if (level.level > 10) continue;
            for (int id : level.GetLevelPartArr()) {
                if (id / 1000 != 5) continue;
                if (!firstLevel) firstLevel = level.level;
                game::LevelPartData* row = game::DataManager::GetLevelPartData(id);
                ASSERT_NE(row, nullptr) << table << ": level part " << id;
                for (int slot = 0; slot <= game::LevelPartData::GetEndPart(); ++slot)
                    if (row->GetDepth(slot) > 0 && level.level <= firstLevel + 2) slots.insert(slot);
            }
        }
        EXPECT_GT(firstLevel, 0) << table << ": no air conditioner in the first ten levels";
        EXPECT_LE(firstLevel, 4) << table;
        // Louvre, filter, board, wires and buttons, all within its first three levels.
        EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4, 5})) << table;
    }
}

}  // namespace

namespace {

class ApplianceBenchTest : public PlayTest {
protected:
    ApplianceBenchTest() { bench.emplace(GetWorld()); }
    ~ApplianceBenchTest() override { bench.reset(); }
    std::optional<MicrowaveBench> bench;
};

// The level-part success screen fills the unlock bar toward the air conditioner in the levels before it.
TEST_F(ApplianceBenchTest, TheUnlockProgressBeforeTheAirConditionerPointsAtIt) {
    game::LevelController::Init();
    auto early = game::LevelController::GetApplianceProgress(2, 1);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->applianceID, 5);
    EXPECT_GT(early->currPercent, early->lastPercent);
    auto later = game::LevelController::GetApplianceProgress(2, 3);
    ASSERT_TRUE(later);
    EXPECT_GT(later->currPercent, early->currPercent);
}

// The developer fly-out: the microwave arrives in a bubble that swells and fades; play starts after the show.
TEST_F(ApplianceBenchTest, TheMicrowaveShowPlaysInItsBubbleAndThenStartsPlay) {
    game::DevSwitches dev;
    dev.isMicrowaveFlyOut = true;
    game::DevSwitches::SetSource(&dev);
    struct Restore {
        ~Restore() { game::DevSwitches::SetSource(nullptr); }
    } restore;
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    auto* oven = bench->group->gameObject()->GetComponent<game::MicrowaveOven>();
    ASSERT_NE(oven, nullptr);
    engine::GameObject* bubble = oven->bubble.Get();
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->ActiveSelf());
    auto* look = bubble->GetComponent<engine::MeshRenderer>()->GetMaterial();
    EXPECT_NEAR(look->GetMainColor().a, 77.0f / 255.0f, 1e-4f);
    EXPECT_EQ(bubble->transform()->LocalScale(), engine::Vec3(1));
    auto* animator = bench->group->gameObject()->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Enabled());
    StepFrames(2);
    EXPECT_EQ(animator->CurrentState(), "Show");
    auto listening = [&] {
        for (auto* item : bench->group->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
            if (item->IsSubscribed()) return true;
        return false;
    };
    // Nothing takes touches during the show.
    StepFrames(60 * 2);
    EXPECT_FALSE(listening());
    EXPECT_GT(bubble->transform()->LocalScale().x, 1.0f);  // swelling since 1.7 s
    StepFrames(60 * 1 + 30);                                // past 1.7 + 0.8 + 0.5 s
    EXPECT_FALSE(bubble->ActiveSelf());
    StepFrames(60 * 2);  // past 5 s: play has begun and the animator rests
    EXPECT_FALSE(animator->Enabled());
    EXPECT_TRUE(RunUntil(listening, 200));

    // The developer's A key plays the show again; the repair goes on where it was, not from the start.
    game::ItemBase* before = nullptr;
    for (auto* item : bench->group->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
        if (item->IsSubscribed()) before = item;
    ASSERT_NE(before, nullptr);
    const int step = bench->group->currListIndex;
    GetInput().QueueKeyUp('a');
    StepFrames(2);
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_TRUE(animator->Enabled());
    StepFrames(60 * 6);
    EXPECT_FALSE(bubble->ActiveSelf());
    EXPECT_EQ(bench->group->currListIndex, step);
    EXPECT_TRUE(before->IsSubscribed()) << before->Name() << " was started over";
}

// Without the fly-out switch the A key does nothing.
TEST_F(ApplianceBenchTest, WithoutTheFlyOutTheAKeyPlaysNoShow) {
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    auto* oven = bench->group->gameObject()->GetComponent<game::MicrowaveOven>();
    ASSERT_NE(oven, nullptr);
    StepFrames(120);
    GetInput().QueueKeyUp('a');
    StepFrames(2);
    ASSERT_NE(oven->bubble.Get(), nullptr);
    EXPECT_FALSE(oven->bubble->ActiveSelf());
}

// Every step's pose frames the worked part whole on the screen, with room round it, clear of the icon
// row and the trash bin, on a small phone, a tall phone and a tablet: every level part of the air conditioner.
using AirConditionerPosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(AirConditionerPosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    ExpectPosesFramed("airconditioner", {5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009}, kShelvedAndAside);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, AirConditionerPosesTest, PoseScreens(), AirConditionerPosesTest::SizeName);

}  // namespace
