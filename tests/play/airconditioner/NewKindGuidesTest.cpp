// The kinds a player meets after the first level are taught once: the level
// part where a kind first appears shows its hints stroke by stroke, and the
// same kind later on shows none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "game/data/DataManager.h"
#include "game/data/DataReader.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "game/mechanics/Screw.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;

namespace {

using GuideKind = game::GuidePanel::GuideType;

// Tests hints at two levels, the data tables and real play. SeatsOf lists the places where a level
// part breaks a given kind, and the first seat is the one that must teach it. The table test
// compares those seats with the guide lists in the level rows. The play test starts a seat on the
// bench, hooks the player's strokes and compares the guide panel with what each stroke should
// show. Start has to come before the hooks are set, because it calls NewPlayer, and the recorded
// strokes are cleared for each seat.
std::string KindName(GuideKind g) { return engine::reflect::TypeOf<GuideKind>().EnumName(static_cast<int>(g)); }

// A kind new after the first level: its appliance and its slot there.
struct NewKind {
    // Compared with a level part id divided by 1000, so 5 covers ids 5000 to 5999.
    int appliance;
    game::PartType slot;
    // Used in failure messages only. Two entries share the name "pushed-out board", so a kind is
    // told apart by appliance and slot.
    const char* name;
};
const std::vector<NewKind>& NewKinds() {
    static const std::vector<NewKind> kinds = {
        {5, game::PartType::Part02, "turned-loose louvre"}, {5, game::PartType::Part04, "pushed-out board"},
        {5, game::PartType::Part06, "button panel"},        {4, game::PartType::Part10, "replaced handle"},
        {4, game::PartType::Part07, "pushed-out board"},
    };
    return kinds;
}

// The level counts from 1 and the index from 0: the third level's second part is level 3, index 1.
// The levelPart id is kept so that Start can confirm it landed on the right part.
struct Seat {
    int level = 0, index = 0, levelPart = 0;
};

// Every seat of the designed levels whose level part breaks the kind, in play order.
std::vector<Seat> SeatsOf(std::vector<game::LevelData>& levels, const NewKind& kind) {
    // Seats come out in table order, so the front one is the first appearance only while the rows
    // run in play order.
    std::vector<Seat> out;
    for (game::LevelData& level : levels) {
        const std::vector<int>& parts = level.GetLevelPartArr();
        for (size_t i = 0; i < parts.size(); ++i) {
            // Integer division drops the part number: 5001 / 1000 is 5, while 4001 gives 4 and is
            // skipped for an appliance 5 kind.
            if (parts[i] / 1000 != kind.appliance) continue;
            game::LevelPartData* row = game::DataManager::GetLevelPartData(parts[i]);
            // An id without a data row is passed over. A depth above 0 in the kind's slot is what
            // counts as broken here.
            if (row && row->GetDepth(static_cast<int>(kind.slot)) > 0) out.push_back({level.level, static_cast<int>(i), parts[i]});
        }
    }
    return out;
}

bool Guides(game::LevelData& level, int index, game::PartType slot) {
    // A level part without a guide list yields null and counts as unguided, which is the expected
    // state of most later seats.
    const auto* list = level.GetGuideParts(index);
    return list && std::find(list->begin(), list->end(), slot) != list->end();
}

class NewKindTablesTest : public PlayTest {};

// Both level tables guide each new kind where it first appears and nowhere after.
TEST_F(NewKindTablesTest, BothTablesGuideEachNewKindOnlyWhereItFirstAppears) {
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        for (const NewKind& kind : NewKinds()) {
            std::vector<Seat> seats = SeatsOf(*levels, kind);
            // With a single seat there would be no later one to prove silent. Stopping here also
            // keeps front() off an empty list.
            ASSERT_GE(seats.size(), 2u) << table << ": the " << kind.name << " should come back after it is taught";
            EXPECT_LE(seats.front().level, 10) << table << ": " << kind.name;
            for (size_t k = 0; k < seats.size(); ++k) {
                // Level numbers start at 1 and vector positions at 0, so level 3 is read from
                // position 2. This relies on the rows being in level order without gaps.
                game::LevelData& level = (*levels)[static_cast<size_t>(seats[k].level - 1)];
                // One comparison covers both rules: at k = 0 the guide must be there, at every
                // later k it must be absent.
                EXPECT_EQ(Guides(level, seats[k].index, kind.slot), k == 0)
                    << table << ": the " << kind.name << " of level " << seats[k].level << " part " << seats[k].index
                    << (k == 0 ? " is its first and shows no hint" : " was taught before and hints again");
            }
        }
        // The air conditioner's first level part guides its cover, screws and filter.
        game::LevelData& third = (*levels)[2];
        // Keeps the reads of index 1 below within the array.
        ASSERT_GE(third.GetLevelPartArr().size(), 2u);
        EXPECT_EQ(third.GetLevelPartArr()[1], 5001) << table;
        const auto* caps = third.GetGuideCaps(1);
        // The list may be null, so it is tested before the search.
        EXPECT_TRUE(caps && std::find(caps->begin(), caps->end(), 5011) != caps->end()) << table;
        EXPECT_TRUE(Guides(third, 1, game::PartType::Part03)) << table;
    }
}

float AngleGap(float a, float b) {
    // Wraps the difference into -180 to 180 so that angles on either side of 0 count as close. For
    // 350 and 10, 340 + 540 = 880, the remainder by 360 is 160, and minus 180 that is -20, a gap
    // of 20. The extra full turn in 540 keeps the sum positive for differences down to -540, since
    // fmod keeps the sign of its first argument.
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::abs(d);
}

class NewKindGuidesTest : public BenchPlayTest<MicrowaveBench> {
protected:
    NewKindGuidesTest() : BenchPlayTest(StepShots::Screen()) {}

    // A failed ASSERT leaves only this method, not the test, so callers must check HasFatalFailure
    // before they go on.
    void Start(const Seat& seat) {
        game::LevelController::Init();
        // The jump is made only when Init has not already landed on the wanted level and index.
        if (game::LevelController::GetCurrLevel() != seat.level || game::LevelController::GetCurrLevelPartIndex() != seat.index) {
            ASSERT_TRUE(game::LevelController::SetFreeLevel(seat.level, seat.index));
        }
        ASSERT_EQ(game::LevelController::GetCurrLevelPart(), seat.levelPart);
        ASSERT_NE(bench->StartLevelPart(), nullptr);
        NewPlayer();
    }
    // The arrow shows and points from one screen point toward another.
    void ExpectArrow(engine::Vec3 from, engine::Vec3 to, const std::string& what) {
        game::GuidePanel* g = bench->guides;
        // Without a shown hint the type and angle below would mean nothing, so this ends the
        // check.
        ASSERT_TRUE(g->isShowGuide) << what << ": no hint";
        ASSERT_EQ(KindName(g->ShownType()), KindName(GuideKind::Arrow)) << what;
        // The guide objects are indexed by the numeric value of their type.
        engine::Transform* arrow = g->guideArr[static_cast<size_t>(GuideKind::Arrow)]->transform();
        EXPECT_TRUE(arrow->gameObject()->ActiveInHierarchy()) << what;
        // The direction runs from the start of the stroke to its end; swapping the two would turn
        // the expected angle by half a circle.
        const float want = game::GuideArrow::Angle(to - from);
        // Up to 12 degrees of difference is tolerated, measured the short way round.
        EXPECT_LT(AngleGap(arrow->LocalEulerAngles().z, want), 12.0f) << what << ": the arrow points elsewhere";
    }
    void ExpectShown(GuideKind kind, const std::string& what) {
        game::GuidePanel* g = bench->guides;
        ASSERT_TRUE(g->isShowGuide) << what << ": no hint";
        // Names are compared instead of enum values so that a failure prints readable text.
        EXPECT_EQ(KindName(g->ShownType()), KindName(kind)) << what;
        EXPECT_TRUE(g->guideArr[static_cast<size_t>(kind)]->gameObject()->ActiveInHierarchy()) << what;
    }
    engine::Vec3 Screen(engine::GameObject* go) const {
        engine::Vec3 p = bench->camera->WorldToScreenPoint(go->transform()->Position());
        // The depth is dropped so that the difference of two such points lies in the screen plane,
        // whatever their distance from the camera.
        return {p.x, p.y, 0};
    }
    engine::Vec3 Screen(engine::Vec3 world) const {
        engine::Vec3 p = bench->camera->WorldToScreenPoint(world);
        return {p.x, p.y, 0};
    }
    engine::Vec3 Bin() const {
        engine::Vec3 p = bench->hud->GetTrashScreenPos();
        // Same flat form as Screen returns, so the bin can serve as an arrow's end.
        return {p.x, p.y, 0};
    }

    // What a taught stroke must show; the part named by slot is the kind's own.
    void CheckStroke(game::ItemBase* item, const std::string& stroke, game::PartType slot, int& binned) {
        auto* part = dynamic_cast<game::Part*>(item);
        // Strokes on anything but the kind's own part, such as screws or other parts, are neither
        // checked nor recorded.
        if (!part || part->partType != slot) return;
        const std::string what = item->Name() + " " + stroke;
        // Recorded before the checks, so a stroke counts as seen even when its hint turns out
        // wrong.
        checked_.push_back(stroke);
        // Tested ahead of the item's class, so a free stroke expects the click hint whichever
        // mechanic the part uses.
        if (stroke == "free") {
            ExpectShown(GuideKind::clickItem, what);
        } else if (auto* d = dynamic_cast<game::DragDisplaceItem*>(item)) {
            // The broken piece is dragged from where it is now to the bin, and the new piece from
            // where it is now to its seat. Strokes with other names get no arrow check.
            if (stroke == "bin") ExpectArrow(Screen(d->badItem.Get()), Bin(), what);
            if (stroke == "place") ExpectArrow(Screen(d->goodItem.Get()), Screen(d->GetOriGoodPosition()), what);
        } else if (auto* r = dynamic_cast<game::RotateDragDisplaceItem*>(item)) {
            if (stroke == "bin") ExpectArrow(Screen(r->badItem.Get()), Bin(), what);
            if (stroke == "place") ExpectArrow(Screen(r->goodItem.Get()), Screen(r->TargetPosition()), what);
        } else if (auto* p = dynamic_cast<game::PressDragDisplaceItem*>(item)) {
            if (stroke == "bin") ExpectArrow(Screen(p->badItem.Get()), Bin(), what);
            if (stroke == "place") ExpectArrow(Screen(p->goodItem.Get()), Screen(p->TargetPosition()), what);
        } else if (auto* b = dynamic_cast<game::Button*>(item)) {
            // The steering hand until the first button is in the bin; the rest the player knows.
            binned = static_cast<int>(b->currEmptyBtnIndexList.size());
            if (binned == 0)
                ExpectShown(GuideKind::freeMove, what);
            else
                EXPECT_FALSE(bench->guides->isShowGuide) << what << ": a hint after the first button went in the bin";
        }
        // The count of recorded strokes keeps file names apart when a stroke repeats: the second
        // one on part 5001, a "place", gives guide-5001-2-place.
        shots_.Shot("guide-" + std::to_string(game::LevelController::GetCurrLevelPart()) + "-" + std::to_string(checked_.size()) + "-" + stroke);
    }

    void PlayOut(const std::function<void(game::ItemBase*)>& eachStep = {}) {
        PlayListening(App(), *bench->group, *player_, 12000, [&](game::ItemBase* item) {
            // The callback runs before the player works, so it sees the hint while the step is
            // still waiting. The test for an empty function is needed because calling one throws.
            if (eachStep) eachStep(item);
            player_->WorkOnce();
        });
        ASSERT_TRUE(bench->group->isSuccess) << player_->WorkedText();
        // Checked after success, when no step is left that a hint could belong to.
        EXPECT_FALSE(bench->guides->isShowGuide) << "a hint outlives its level part";
        StepFrames(60);
    }

    // Strokes seen at the current seat. It numbers the screenshots and proves that the hook really
    // ran.
    std::vector<std::string> checked_;
};

// The seats must come from the same table the game plays, or Start would land on other level
// parts.
std::string PlayedTable() { return game::DataManager::LevelTableName(); }

// Where each new kind first appears in the played table its strokes show their hints; the next
// time it comes, none.
TEST_F(NewKindGuidesTest, EachNewKindShowsItsHintsWhereItFirstAppearsAndNotLater) {
    auto levels = game::DataReader::LoadImportData<game::LevelData>(PlayedTable());
    ASSERT_TRUE(levels);
    for (const NewKind& kind : NewKinds()) {
        std::vector<Seat> seats = SeatsOf(*levels, kind);
        // The loop below reads seats 0 and 1, the teaching one and the next.
        ASSERT_GE(seats.size(), 2u) << kind.name;
        // A fatal failure inside PlayOut returns only from PlayOut; this condition then stops the
        // remaining passes.
        for (int k = 0; k < 2 && !HasFatalFailure(); ++k) {
            SCOPED_TRACE(std::string(kind.name) + (k == 0 ? " first" : " later") + " in level " + std::to_string(seats[k].level));
            Start(seats[static_cast<size_t>(k)]);
            if (HasFatalFailure()) return;
            checked_.clear();
            int binned = 0;
            if (k == 0) {
                // Set after Start, which calls NewPlayer. The lambda holds binned and kind by
                // reference, and both live until this pass has been played out.
                player_->beforeStroke = [&](game::ItemBase* item, const std::string& stroke) {
                    CheckStroke(item, stroke, kind.slot, binned);
                };
            } else {
                // Here strokes on every item are recorded and checked, not just those on the
                // kind's own part, so the whole later level part must stay without hints.
                player_->beforeStroke = [&](game::ItemBase*, const std::string& stroke) {
                    checked_.push_back(stroke);
                    EXPECT_FALSE(bench->guides->isShowGuide) << stroke << ": a hint for a kind taught before";
                };
            }
            PlayOut([&](game::ItemBase* item) {
                if (k == 1) {
                    EXPECT_FALSE(bench->guides->isShowGuide) << item->Name() << ": a hint on a later level";
                }
            });
            // Guards against an empty success: if the hook never fired, none of the hint checks
            // would have run.
            EXPECT_GE(checked_.size(), 2u) << "the kind's strokes were not seen";
        }
    }
}

// The air conditioner's first level part walks a new player through it: every step hints.
TEST_F(NewKindGuidesTest, TheAirConditionersFirstLevelPartHintsEveryStep) {
    auto levels = game::DataReader::LoadImportData<game::LevelData>(PlayedTable());
    ASSERT_TRUE(levels);
    std::optional<Seat> first;
    for (game::LevelData& level : *levels) {
        const std::vector<int>& parts = level.GetLevelPartArr();
        // The inner loop ends at the first match and the break below ends the outer one, so a
        // later part cannot overwrite it.
        for (size_t i = 0; i < parts.size() && !first; ++i)
            if (parts[i] / 1000 == 5) first = Seat{level.level, static_cast<int>(i), parts[i]};
        if (first) break;
    }
    ASSERT_TRUE(first);
    Start(*first);
    if (HasFatalFailure()) return;
    std::vector<std::string> steps;
    PlayOut([&](game::ItemBase* item) {
        // An item with isPart02 set gets its own label, so its two phases count as separate steps.
        const std::string step = item->Name() + (item->isPart02 ? " back" : "");
        EXPECT_TRUE(bench->guides->isShowGuide) << step << " waits with no hint";
        // Only consecutive repeats are merged: A, A, B, A is stored as A, B, A.
        if (steps.empty() || steps.back() != step) steps.push_back(step);
    });
    EXPECT_GE(steps.size(), 5u) << testing::PrintToString(steps);
}

}  // namespace
