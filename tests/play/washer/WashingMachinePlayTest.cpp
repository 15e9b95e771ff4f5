// Plays the washing machine's level parts headless with scripted touches:
// grinding the back panel's rust, bending the side panel's dent, turning the
// drum loose and replacing it, brushing the filter flap, through to the
// success show with the drum spinning up.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/appliance/WashingMachine.h"
#include "game/data/DataManager.h"
#include "game/data/DataReader.h"
#include "game/mechanics/RemoveRust.h"
#include "game/mechanics/RepairShape.h"
#include "game/presentation/GuidePanel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;

namespace {

class WasherPlayTest : public BenchPlayTest<MicrowaveBench> {
protected:
    void Load(int levelPart) {
        bench->group = LoadLevelPart(*bench->ui, levelPart);
        ASSERT_NE(bench->group, nullptr);
    }
    template <class T>
    T* PartNamed(const std::string& name) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

using WasherCase = LevelPartCase;
class WasherLevelPartTest : public WasherPlayTest, public ::testing::WithParamInterface<WasherCase> {};

TEST_P(WasherLevelPartTest, PlaysToTheSuccessShow) {
    const WasherCase& c = GetParam();
    engine::LogCapture log;
    Load(c.levelPart);
    const std::string prefix = std::to_string(c.levelPart) + "-";
    // The drum face behind the door glass is the drum's: rusty while the rusty drum is in.
    const bool drumBroken = std::find(c.mustWork.begin(), c.mustWork.end(), "Drum") != c.mustWork.end();
    auto rustyFace = [&] {
        engine::GameObject* rusty = bench->group->gameObject()->FindChild("Body/DrumView/Rusty");
        engine::GameObject* clean = bench->group->gameObject()->FindChild("Body/DrumView/Clean");
        EXPECT_TRUE(rusty && clean);
        EXPECT_NE(rusty && rusty->ActiveSelf(), clean && clean->ActiveSelf()) << "one drum face at a time";
        return rusty && rusty->ActiveSelf();
    };
    StepFrames(2);
    EXPECT_EQ(rustyFace(), drumBroken) << "at the start";
    PhaseNames names(prefix);
    PlayListening(App(), *bench->group, Player(), 12000, [&](game::ItemBase* next) {
        if (auto name = names.Next(PhaseOf(*next))) {
            StepFrames(20);
            Shot(*name);
        }
        Player().WorkOnce();
    });
    ASSERT_TRUE(bench->group->isSuccess) << "worked: " << Player().WorkedText();
    StepFrames(90);
    Shot(prefix + "success");
    EXPECT_FALSE(rustyFace()) << "the new drum is in";
    const auto& worked = Player().Worked();
    for (const std::string& name : c.mustWork)
        EXPECT_NE(std::find(worked.begin(), worked.end(), name), worked.end()) << name << " is never worked: " << Player().WorkedText();
    ExpectNoWarnings(log);
}

INSTANTIATE_TEST_SUITE_P(AllLevelParts, WasherLevelPartTest,
                         ::testing::Values(WasherCase{1001, {"BackPanel"}}, WasherCase{1002, {"SidePanel"}},
                                           WasherCase{1003, {"Screw1", "Screw2", "TopLid", "Drum"}},
                                           WasherCase{1004, {"Filter"}}, WasherCase{1005, {"BackPanel", "SidePanel"}},
                                           WasherCase{1006, {"Filter", "Drum"}}, WasherCase{1007, {"SidePanel", "Drum"}},
                                           WasherCase{1008, {"BackPanel", "Filter", "SidePanel"}},
                                           WasherCase{1009, {"Filter", "BackPanel", "Drum"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// The rusty panel as the player sees it: all rust, half ground, clean; and the dent before and after.
TEST_F(WasherPlayTest, RustAndDentPictures) {
    Load(1005);
    auto* rust = PartNamed<game::RemoveRust>("BackPanel");
    ASSERT_NE(rust, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rust->isStartSuccess && rust->currTool; }, 400));
    StepFrames(30);
    Shot("rust-1-rusty");
    // Half of it, by the same strokes as the whole; the tool must reach every row of the layer.
    Player().Grind(rust, 0.5f);
    EXPECT_GE(rust->GetTransparentPercent(), 0.5f);
    EXPECT_LT(rust->GetTransparentPercent(), 0.6f);
    EXPECT_FALSE(rust->isFinished);
    Shot("rust-2-half");
    Player().Grind(rust);
    StepFrames(1);  // at once: the next stage turns the camera to the dent
    Shot("rust-3-clean");
    auto* dent = PartNamed<game::RepairShape>("SidePanel");
    ASSERT_TRUE(RunUntil([&] { return dent->isStartSuccess; }, 400));
    StepFrames(40);
    Shot("dent-1-before");
    Player().BendBack(dent);
    StepFrames(60);
    Shot("dent-2-after");
}

// The drum spins up with the show: at rest at its start, 90 degrees a second a quarter second in, 180 from half a second.
TEST_F(WasherPlayTest, TheDrumSpinsUpOverHalfASecond) {
    Load(1001);
    auto* washer = bench->group->gameObject()->GetComponent<game::WashingMachine>();
    ASSERT_NE(washer, nullptr);
    washer->SetEnabled(true);
    washer->DoSuccessBehaviour();
    EXPECT_NEAR(washer->CurrentSpeed(), 0.0f, 1e-3f);
    StepFrames(15);  // 0.25 s at 60 frames a second
    EXPECT_NEAR(washer->CurrentSpeed(), 90.0f, 0.5f);
    StepFrames(15);
    EXPECT_NEAR(washer->CurrentSpeed(), 180.0f, 1e-3f);
    StepFrames(60);
    EXPECT_NEAR(washer->CurrentSpeed(), 180.0f, 1e-3f);
    EXPECT_NEAR(washer->animator->GetFloat("Blend"), 1.0f, 1e-4f);
}

// Grinding rust and bending a dent are new on the first washing-machine level: each shows its hint there
// while it waits (the rust the rubbing finger, the dent the arrow), the screwed lid and the drum, met
// before, show none, and the next level shows none for the same kinds.
struct GuideCase {
    int level, index;
    const char* part;                                 // the step looked at
    std::optional<game::GuidePanel::GuideType> hint;  // what shows while it waits; none: no step shows a hint
};
class WasherGuideTest : public WasherPlayTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(WasherGuideTest, ANewKindShowsItsHintOnItsFirstLevelOnly) {
    const GuideCase& c = GetParam();
    game::LevelController::Init();
    ASSERT_TRUE(game::LevelController::SetFreeLevel(c.level, c.index));
    ASSERT_NE(bench->StartLevelPart(), nullptr);
    game::GuidePanel* guides = bench->guides;
    ASSERT_NE(guides, nullptr);
    const std::string levelPart = std::to_string(game::LevelController::GetCurrLevelPart());
    bool seen = false;
    PlayListening(App(), *bench->group, Player(), 12000, [&](game::ItemBase* item) {
        StepFrames(2);
        if (item->Name() == c.part) {
            seen = true;
            if (c.hint) {
                ASSERT_TRUE(guides->isShowGuide) << levelPart << ": no hint while " << c.part << " waits";
                EXPECT_EQ(static_cast<int>(guides->ShownType()), static_cast<int>(*c.hint)) << levelPart << ": " << c.part;
                Shot("guide-" + levelPart + "-" + c.part);
            } else {
                EXPECT_FALSE(guides->isShowGuide) << levelPart << ": " << c.part << " shows a hint";
            }
        } else if (!c.hint) {
            EXPECT_FALSE(guides->isShowGuide) << levelPart << ": " << item->Name() << " shows a hint";
        }
        Player().WorkOnce();
    });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(bench->group->isSuccess) << levelPart << ": worked " << Player().WorkedText();
    EXPECT_TRUE(seen) << levelPart << ": " << c.part << " never waited";
    EXPECT_FALSE(guides->isShowGuide) << levelPart << ": a hint outlives its level part";
}

using Guide = game::GuidePanel::GuideType;
INSTANTIATE_TEST_SUITE_P(FirstWasherLevels, WasherGuideTest,
                         ::testing::Values(GuideCase{14, 0, "BackPanel", Guide::freeMove},
                                           GuideCase{14, 1, "Drum", std::nullopt},
                                           GuideCase{14, 2, "SidePanel", Guide::Arrow},
                                           GuideCase{15, 1, "BackPanel", std::nullopt}),
                         [](const auto& info) {
                             return std::to_string(info.param.level) + "_" + std::to_string(info.param.index) + "_" +
                                    info.param.part;
                         });

// Every step's pose frames the worked part whole on the screen, clear of the icon row and the trash bin,
// on a phone, a tall phone and a tablet.
using WasherPosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(WasherPosesTest, EveryWorkedPartIsFramedClearOfTheHud) { ExpectPosesFramed("washer", {1005, 1006}); }

INSTANTIATE_TEST_SUITE_P(ScreenSizes, WasherPosesTest,
                         ::testing::Values(std::pair{405, 720}, std::pair{720, 1280}, std::pair{1080, 2340},
                                           std::pair{1536, 2048}),
                         WasherPosesTest::SizeName);

// The first two washing-machine levels bring every kind of its parts.
TEST_F(WasherPlayTest, TheFirstWasherLevelsMeetEveryPartKind) {
    for (const char* table : {"Level", "Level B"}) {
        auto levels = game::DataReader::LoadImportData<game::LevelData>(table);
        ASSERT_TRUE(levels) << table;
        std::set<int> slots;
        int washerLevels = 0;
        for (game::LevelData& level : *levels) {
            const auto ids = level.GetLevelPartArr();
            if (ids.empty() || ids.front() / 1000 != 1 || ++washerLevels > 2) continue;
            for (int id : ids) {
                game::LevelPartData* row = game::DataManager::GetLevelPartData(id);
                ASSERT_NE(row, nullptr) << id;
                for (int s = 0; s <= game::LevelPartData::GetEndPart(); ++s)
                    if (row->GetDepth(s) > 0) slots.insert(s);
            }
        }
        // Drum (Part02, under the screwed lid), rust (Part03), dent (Part04), dust (Part05).
        for (int s : {1, 2, 3, 4}) EXPECT_TRUE(slots.count(s)) << table << ": slot " << s + 1 << " never met";
    }
}

}  // namespace
