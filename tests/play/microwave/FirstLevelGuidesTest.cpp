// A new player's first level: every step of every level part shows its hint
// while it waits for the player, and no hint is left once the step is done.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/Screw.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;
using Guide = game::GuidePanel::GuideType;

namespace {

// The hint a step of the first level shows.
std::optional<Guide> HintFor(game::ItemBase* item) {
    // The casts are tried in order and the first match decides. An item of any other kind gives no
    // value, which the test reports as a step that does not belong in the first level.
    if (dynamic_cast<game::Screw*>(item)) return Guide::clickItem;
    if (dynamic_cast<game::DragMoveCap*>(item) || dynamic_cast<game::Connection*>(item)) return Guide::Arrow;
    if (dynamic_cast<game::ClearDust*>(item)) return Guide::freeMove;
    // A plate is handled twice: a click while isPart02 is false, and the arrow hint on its second
    // turn.
    if (auto* plate = dynamic_cast<game::GussetPlate*>(item)) return plate->isPart02 ? Guide::Arrow : Guide::clickItem;
    return std::nullopt;
}

// Turns the value into its name, so a failed comparison prints words instead of numbers.
std::string Name(Guide g) { return engine::reflect::TypeOf<Guide>().EnumName(static_cast<int>(g)); }

using FirstLevelGuidesTest = BenchPlayTest<MicrowaveBench>;

TEST_F(FirstLevelGuidesTest, EveryStepOfLevelOneShowsItsHintUntilItIsDone) {
    game::LevelController::Init();
    ASSERT_EQ(game::LevelController::GetCurrLevel(), 1);
    game::GuidePanel* guides = bench->guides;
    ASSERT_NE(guides, nullptr);
    const int levelParts = game::LevelController::GetCurrLevelPartCount();
    ASSERT_EQ(levelParts, 3);
    for (int index = 0; index < levelParts; ++index) {
        // Finishing a part may already have moved progress on, so the level is set only when it is
        // not where the loop expects it.
        if (game::LevelController::GetCurrLevel() != 1 || game::LevelController::GetCurrLevelPartIndex() != index) {
            ASSERT_TRUE(game::LevelController::SetFreeLevel(1, index));
        }
        ASSERT_NE(bench->StartLevelPart(), nullptr);
        const std::string levelPart = std::to_string(game::LevelController::GetCurrLevelPart());
        NewPlayer();
        std::vector<std::string> steps;
        std::string last;
        PlayListening(App(), *bench->group, *player_, 9000, [&](game::ItemBase* item) {
            // The suffix keeps an item's second turn apart from its first, so the two count as
            // separate steps.
            const std::string step = item->Name() + (item->isPart02 ? " back" : "");
            auto want = HintFor(item);
            // A failed ASSERT leaves only this callback, not the test. The HasFatalFailure check
            // after the play is what stops the loop.
            ASSERT_TRUE(want) << levelPart << ": " << step << " is not a step of the first level";
            ASSERT_TRUE(guides->isShowGuide) << levelPart << ": no hint while " << step << " waits";
            EXPECT_EQ(Name(guides->ShownType()), Name(*want)) << levelPart << ": " << step;
            // The enum value doubles as the index into guideArr.
            EXPECT_TRUE(guides->guideArr[static_cast<size_t>(*want)]->gameObject()->ActiveSelf());
            // The callback can run several times for one step, so a step is recorded and pictured
            // only when its name changes.
            if (step != last) {
                steps.push_back(step);
                shots_.Shot("guide-" + levelPart + "-" + std::to_string(steps.size()) + "-" + item->Name());
                last = step;
            }
            // The work comes after the checks, because the hint has to be seen while the step is
            // still waiting.
            player_->WorkOnce();
        });
        if (HasFatalFailure()) return;
        ASSERT_TRUE(bench->group->isSuccess) << levelPart << " after " << testing::PrintToString(steps);
        EXPECT_FALSE(guides->isShowGuide) << levelPart << ": a hint outlives its level part";
        for (auto& item : guides->guideArr) EXPECT_FALSE(item->gameObject()->ActiveSelf());
        EXPECT_GE(steps.size(), 2u) << levelPart;
        StepFrames(120);
    }
}

// Without guides for the level (a later level, or the switch) nothing shows.
TEST_F(FirstLevelGuidesTest, ALevelWithoutGuidePartsShowsNoHint) {
    game::LevelController::Init();
    ASSERT_TRUE(game::LevelController::SetFreeLevel(2, 0));
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    NewPlayer();
    PlayListening(App(), *bench->group, *player_, 9000, [&](game::ItemBase* item) {
        EXPECT_FALSE(bench->guides->isShowGuide) << item->Name();
        player_->WorkOnce();
    });
    // Success shows that the part was really played through, so the checks in the callback did
    // run.
    EXPECT_TRUE(bench->group->isSuccess);
}

}  // namespace
