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
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;

namespace {

class WasherPlayTest : public PlayTest {
protected:
    WasherPlayTest() {
        bench.emplace(GetWorld());
        shots_.Enable(GetWorld());  // RB_SCREENSHOT_DIR=folder: what a player sees at each step
    }
    ~WasherPlayTest() override {
        player_.reset();
        bench.reset();
    }
    void Shot(const std::string& name) { shots_.Shot(name); }
    AppliancePlayer& Player() {
        if (!player_) player_.emplace(App(), bench->camera, bench->front, bench->group);
        return *player_;
    }
    void Load(int levelPart) {
        game::LevelController::Init();
        game::LevelController::LoadAppliance(levelPart, false);
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        ASSERT_NE(model, nullptr);
        bench->group = model->GetGroup();
        bench->ui->OpenUI(game::UIType::GameUI);
        game::LevelController::ActiveAppliance();
    }
    template <class T>
    T* PartNamed(const std::string& name) {
        engine::GameObject* go = bench->group->gameObject()->FindChild(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::optional<MicrowaveBench> bench;
    std::optional<AppliancePlayer> player_;

private:
    StepShots shots_;
};

struct WasherCase {
    int levelPart;
    std::vector<std::string> mustWork;
};
class WasherLevelPartTest : public WasherPlayTest, public ::testing::WithParamInterface<WasherCase> {};

TEST_P(WasherLevelPartTest, PlaysToTheSuccessShow) {
    const WasherCase& c = GetParam();
    engine::LogCapture log;
    Load(c.levelPart);
    const std::string prefix = std::to_string(c.levelPart) + "-";
    int shots = 0;
    std::string lastShot;
    const long until = App().FramesRun() + 12000;
    while (!bench->group->isSuccess && App().FramesRun() < until && !HasFatalFailure()) {
        game::ItemBase* next = Player().Listening();
        if (!next) {
            StepFrames(5);
            continue;
        }
        const std::string phase = next->Name() + (next->isPart02 ? "-back" : "");
        if (phase != lastShot) {
            lastShot = phase;
            ++shots;
            StepFrames(20);
            Shot(prefix + (shots < 10 ? "0" : "") + std::to_string(shots) + "-" + phase);
        }
        Player().WorkOnce();
    }
    ASSERT_TRUE(bench->group->isSuccess) << "worked: " << Player().WorkedText();
    StepFrames(90);
    Shot(prefix + "success");
    const auto& worked = Player().Worked();
    for (const std::string& name : c.mustWork)
        EXPECT_NE(std::find(worked.begin(), worked.end(), name), worked.end()) << name << " is never worked: " << Player().WorkedText();
    for (auto& l : log.Lines(engine::LogLevel::Warning)) ADD_FAILURE() << l;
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
    const long until = App().FramesRun() + 12000;
    while (!bench->group->isSuccess && App().FramesRun() < until && !HasFatalFailure()) {
        game::ItemBase* item = Player().Listening();
        if (!item) {
            StepFrames(5);
            continue;
        }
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
    }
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
class WasherPosesTest : public PlayTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    WasherPosesTest() : PlayTest(engine::HeadlessApp::Options{GetParam().first, GetParam().second}) {
        bench.emplace(GetWorld());
        shots_.Enable(GetWorld());
    }
    ~WasherPosesTest() override {
        player_.reset();
        bench.reset();
    }
    // The screen rectangle of what a part shows (its active renderers), or of a HUD element.
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        void Add(float x, float y) {
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    Box PartBox(game::ItemBase* item) {
        Box b;
        for (auto* r : item->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            if (!r->Enabled() || !r->gameObject()->ActiveInHierarchy()) continue;
            const engine::Bounds wb = r->WorldBounds();
            for (int k = 0; k < 8; ++k) {
                const engine::Vec3 c((k & 1) ? wb.Max().x : wb.Min().x, (k & 2) ? wb.Max().y : wb.Min().y,
                                     (k & 4) ? wb.Max().z : wb.Min().z);
                const engine::Vec3 s = bench->camera->WorldToScreenPoint(c);
                b.Add(s.x, s.y);
            }
        }
        return b;
    }
    std::optional<Box> HudBox(const std::string& path) {
        engine::GameObject* go = bench->hud->gameObject()->FindChild(path);
        if (!go || !go->ActiveInHierarchy()) return std::nullopt;
        auto* rt = go->GetComponent<engine::ui::RectTransform>();
        if (!rt) return std::nullopt;
        engine::Vec3 corners[4];
        rt->GetWorldCorners(corners);
        Box b;
        for (auto& c : corners) b.Add(c.x, c.y);
        return b;
    }
    std::optional<MicrowaveBench> bench;
    std::optional<AppliancePlayer> player_;
    StepShots shots_;
};

TEST_P(WasherPosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    const auto [w, h] = GetParam();
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (int levelPart : {1005, 1006}) {
        game::LevelController::Init();
        game::LevelController::LoadAppliance(levelPart, false);
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        ASSERT_NE(model, nullptr);
        bench->group = model->GetGroup();
        bench->ui->OpenUI(game::UIType::GameUI);
        game::LevelController::ActiveAppliance();
        player_.emplace(App(), bench->camera, bench->front, bench->group);
        std::string last;
        const long until = App().FramesRun() + 12000;
        while (!bench->group->isSuccess && App().FramesRun() < until && !HasFatalFailure()) {
            game::ItemBase* item = player_->Listening();
            if (!item) {
                StepFrames(5);
                continue;
            }
            const std::string phase = item->Name() + (item->isPart02 ? "-back" : "");
            if (phase != last) {
                last = phase;
                StepFrames(40);  // the camera settles on the pose
                shots_.Shot("pose-" + size + "-" + std::to_string(levelPart) + "-" + phase);
                const Box part = PartBox(item);
                EXPECT_GE(part.x0, 0.0f) << size << " " << phase << " runs off the left edge";
                EXPECT_LE(part.x1, static_cast<float>(w)) << size << " " << phase << " runs off the right edge";
                EXPECT_GE(part.y0, 0.0f) << size << " " << phase << " runs off the bottom";
                EXPECT_LE(part.y1, static_cast<float>(h)) << size << " " << phase << " runs off the top";
                for (const char* hud : {"TopUI/OperationLineBg", "Trash"}) {
                    if (auto b = HudBox(hud)) {
                        EXPECT_FALSE(part.Meets(*b)) << size << " " << phase << " lies under " << hud << ": part (" << part.x0 << ", "
                                                     << part.y0 << ")-(" << part.x1 << ", " << part.y1 << "), hud (" << b->x0
                                                     << ", " << b->y0 << ")-(" << b->x1 << ", " << b->y1 << ")";
                    }
                }
            }
            player_->WorkOnce();
        }
        ASSERT_TRUE(bench->group->isSuccess) << levelPart << ": worked " << player_->WorkedText();
        StepFrames(60);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, WasherPosesTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2340}, std::pair{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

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
