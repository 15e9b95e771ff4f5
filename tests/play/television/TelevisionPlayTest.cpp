// Plays the television's level parts headless with scripted touches: the film
// peeled, laid and rubbed free of bubbles, the sticker dragged from the HUD,
// the back opened screw by screw, from the first touch to the success show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/appliance/TVSuccessColorScreen.h"
#include "game/mechanics/Film.h"
#include "game/mechanics/Sticker.h"
#include "game/data/DataManager.h"
#include "game/presentation/FitCameraFOV.h"
#include "game/presentation/GuidePanel.h"
#include "game/ui/GameUI.h"
#include "engine/ui/RectTransform.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;
using engine::Vec3;

namespace {


// RB_PLAY_SIZE=WxH plays on another screen (pictures of the poses on tall and wide screens).
engine::HeadlessApp::Options ScreenFromEnv() {
    engine::HeadlessApp::Options o;
    int w = 0, h = 0;
    if (const char* s = std::getenv("RB_PLAY_SIZE"); s && std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        o.width = w;
        o.height = h;
    }
    return o;
}

class TelevisionPlayTest : public BenchPlayTest<MicrowaveBench>, public ::testing::WithParamInterface<LevelPartCase> {
protected:
    TelevisionPlayTest()
        : BenchPlayTest(ScreenFromEnv(), [](MicrowaveBench& b) {
              // As in the game: taller screens widen the view so the appliance keeps its width.
              b.camera->gameObject()->AddComponent<game::FitCameraFOV>();
          }) {}
};

TEST_P(TelevisionPlayTest, PlaysToTheSuccessShow) {
    const LevelPartCase& c = GetParam();
    engine::LogCapture log;
    bench->group = LoadLevelPart(*bench->ui, c.levelPart);
    ASSERT_NE(bench->group, nullptr);

    const std::string prefix = "tv" + std::to_string(c.levelPart) + "-";
    PhaseNames names(prefix);
    PlayListening(App(), *bench->group, Player(), 12000, [&](game::ItemBase* next) {
        std::string phase = PhaseOf(*next);
        if (auto* film = dynamic_cast<game::Film*>(next))
            phase += "-" + std::string(engine::reflect::TypeOf<game::Film::state>().EnumName(
                                static_cast<int>(film->currState)));
        if (auto name = names.Next(phase)) Shot(*name);
        Player().WorkOnce();
    });
    ASSERT_TRUE(bench->group->isSuccess) << Describe();
    StepFrames(90);  // the camera's success move and the show
    Shot(prefix + "success");
    // The lit screen shows its scrolling colour picture.
    engine::GameObject* lit = bench->group->gameObject()->FindChild("Body/LitScreen");
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(RunUntil([&] { return lit->ActiveSelf(); }, 240));
    auto* scroll = lit->GetComponent<game::TVSuccessColorScreen>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(scroll->material, nullptr);
    const float u0 = scroll->material->GetTextureOffset(game::TVSuccessColorScreen::kProperty).x;
    StepFrames(6);
    const float u1 = scroll->material->GetTextureOffset(game::TVSuccessColorScreen::kProperty).x;
    float moved = u1 - u0;  // two texture widths a second to the left, kept within one repeat
    if (moved > 0) moved -= 1;
    EXPECT_NEAR(moved, -2.0f * 6 / 60, 1e-3f) << u0 << " -> " << u1;
    ASSERT_TRUE(RunUntil([&] { return SuccessScreenOpened(*bench->ui); }, 600));

    ExpectWorkedInOrder(Player().Worked(), c.mustWork, [&] { return Describe(); });
    if (HasFatalFailure()) return;
    ExpectNoWarnings(log);
}

// The film and the sticker worked step by step, as a player does it in several
// strokes: half a peel stays half peeled, bubbles show while the new film is half
// laid, the sticker previews while held over the back and stays once let go.
// With RB_SCREENSHOT_DIR set, each of these moments is a picture.
TEST_F(TelevisionPlayTest, FilmInStrokesAndASticker) {
    using S = game::Film::state;
    bench->group = LoadLevelPart(*bench->ui, 3005);
    ASSERT_NE(bench->group, nullptr);
    auto* film = bench->group->gameObject()->GetComponentInChildren<game::Film>(true);
    auto* sticker = bench->group->gameObject()->GetComponentInChildren<game::Sticker>(true);
    ASSERT_TRUE(film && sticker);
    ASSERT_TRUE(RunUntil([&] { return Player().Listening() == film; }, 600));
    const engine::Vec2 size = App().ScreenSize();
    const float reach = film->DragMaxOffset();
    const engine::Vec2 mid(size.x * 0.5f, size.y * 0.5f);
    Shot("tvpic-1-film-on");
    // Half a peel, let go: it stays half peeled.
    Drag(mid - engine::Vec2(0, reach * 0.25f), mid + engine::Vec2(0, reach * 0.25f), 20);
    StepFrames(2);
    EXPECT_EQ(film->currState, S::bad);
    EXPECT_NEAR(film->currWarpProgress, 0.5f, 0.05f);
    Shot("tvpic-2-film-half-peeled");
    // The rest of the peel in a second stroke; the new film flies in.
    Drag(mid - engine::Vec2(0, reach * 0.3f), mid + engine::Vec2(0, reach * 0.3f), 20);
    EXPECT_EQ(film->currState, S::trans);
    ASSERT_TRUE(RunUntil([&] { return film->currState == S::good; }, 240));
    // Laid two thirds of the way: the bubbles with the higher thresholds show.
    Drag(mid + engine::Vec2(0, reach * 0.35f), mid - engine::Vec2(0, reach * 0.35f), 20);
    StepFrames(2);
    EXPECT_EQ(film->currState, S::good);
    EXPECT_NEAR(film->currWarpProgress, 0.3f, 0.05f);
    int showing = 0;
    for (auto& b : film->bubbles) showing += b.bubble->ActiveSelf() ? 1 : 0;
    EXPECT_GT(showing, 0);
    EXPECT_LT(showing, static_cast<int>(film->bubbles.size()));
    Shot("tvpic-3-film-half-laid");
    Drag(mid + engine::Vec2(0, reach * 0.3f), mid - engine::Vec2(0, reach * 0.3f), 20);
    ASSERT_EQ(film->currState, S::bubbles);
    StepFrames(30);
    Shot("tvpic-4-bubbles");
    while (!film->IsFinish() && !HasFatalFailure()) Player().WorkFilm(film);

    // The sticker: held over the back it previews, let go it stays.
    ASSERT_TRUE(RunUntil([&] { return Player().Listening() == sticker; }, 900));
    auto* hud = dynamic_cast<game::GameUI*>(game::BenchScreens::CurrentHud());
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(RunUntil([&] { return hud->currSticker == sticker && !hud->stopOperation; }, 240));
    StepFrames(10);
    Shot("tvpic-5-sticker-face");
    // The middle of the open strip left of the closed cover, so the whole sticker shows.
    engine::Collider* back = sticker->colliders.front().Get();
    ASSERT_NE(back, nullptr);
    const engine::Bounds bb = back->WorldBounds();
    const engine::Vec3 strip(bb.Min().x + 0.075f * (bb.Max().x - bb.Min().x), bb.center.y, bb.center.z);
    const engine::Vec2 spot = Player().ScreenOf(strip);
    engine::Vec3 c[4];
    hud->stickerItem->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    const engine::Vec2 pick((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    App().PointerDown(pick);
    StepFrames(1);
    for (int i = 1; i <= 20; ++i) {
        App().PointerMove(pick + (spot - pick) * (i / 20.0f));
        StepFrames(1);
    }
    StepFrames(2);
    EXPECT_EQ(sticker->Stamps(), 0);
    Shot("tvpic-6-sticker-preview");
    App().PointerUp(spot);
    StepFrames(2);
    EXPECT_EQ(sticker->Stamps(), 1);
    Shot("tvpic-7-sticker-stamped");
    ASSERT_TRUE(RunUntil([&] {
        if (Player().Listening()) Player().WorkOnce();
        return bench->group->isSuccess;
    }, 3000));
    StepFrames(150);
    Shot("tvpic-8-success");
}

using Guide = game::GuidePanel::GuideType;
std::string GuideName(Guide g) { return engine::reflect::TypeOf<Guide>().EnumName(static_cast<int>(g)); }

// Film and stickers are new on the television's first level: each shows its hint
// while it waits for the player (the arrow to peel and to lay, the rubbing finger
// on a bubble, the arrow from the sticker face onto the back); later levels show none.
class TelevisionGuidesTest : public TelevisionPlayTest {
protected:
    struct Seen {
        bool film = false, sticker = false;
    };
    // Plays the level part at index of level to success, checking each step's hint.
    Seen PlayLevelPart(int level, int index, bool expectHints) {
        Seen seen;
        if (game::LevelController::GetCurrLevel() != level || game::LevelController::GetCurrLevelPartIndex() != index) {
            EXPECT_TRUE(game::LevelController::SetFreeLevel(level, index));
        }
        EXPECT_NE(bench->StartLevelPart(), nullptr);
        if (!bench->group) return seen;
        player_.reset();
        game::GuidePanel* guides = bench->guides;
        const std::string where = "level " + std::to_string(level) + " part " +
                                  std::to_string(game::LevelController::GetCurrLevelPart());
        std::string last;
        PlayListening(App(), *bench->group, Player(), 12000, [&](game::ItemBase* item) {
            std::optional<Guide> want;
            std::string step = item->Name();
            if (auto* film = dynamic_cast<game::Film*>(item)) {
                using S = game::Film::state;
                if (film->currState == S::trans) {
                    StepFrames(5);
                    return;
                }
                seen.film = true;
                want = film->currState == S::bubbles ? Guide::rubItem : Guide::Arrow;
                step += "-" + std::string(engine::reflect::TypeOf<S>().EnumName(static_cast<int>(film->currState)));
            } else if (dynamic_cast<game::Sticker*>(item)) {
                seen.sticker = true;
                want = Guide::Arrow;
                RunUntil([&] { return guides->isShowGuide; }, 90);  // the face slides up first
            }
            if (step != last) {
                last = step;
                Shot("tvguide-" + std::to_string(level) + "-" + std::to_string(index) + "-" + step);
            }
            if (expectHints && want) {
                EXPECT_TRUE(guides->isShowGuide) << where << ": no hint while " << step << " waits";
                if (guides->isShowGuide) {
                    EXPECT_EQ(GuideName(guides->ShownType()), GuideName(*want)) << where << ": " << step;
                }
            } else {
                EXPECT_FALSE(guides->isShowGuide) << where << ": a hint on " << step;
            }
            Player().WorkOnce();
        });
        EXPECT_TRUE(bench->group->isSuccess) << where << "\n" << Describe();
        EXPECT_FALSE(guides->isShowGuide) << where << ": a hint outlives its level part";
        StepFrames(120);
        return seen;
    }
};

TEST_F(TelevisionGuidesTest, TheFirstTelevisionLevelTeachesFilmAndStickersAndLaterOnesDoNot) {
    game::LevelController::Init();
    ASSERT_NE(bench->guides, nullptr);
    constexpr int kFirst = 11;  // the television's first level in both level tables
    Seen first;
    const int parts = game::DataManager::GetLevelPartCount(kFirst);
    for (int i = 0; i < parts && !HasFatalFailure(); ++i) {
        Seen s = PlayLevelPart(kFirst, i, true);
        first.film |= s.film;
        first.sticker |= s.sticker;
    }
    EXPECT_TRUE(first.film) << "no film on the television's first level";
    EXPECT_TRUE(first.sticker) << "no sticker on the television's first level";

    // Level 13 brings film and stickers back (3005): no hints now.
    game::LevelData* later13 = game::DataManager::GetLevelData(13);
    ASSERT_NE(later13, nullptr);
    int index = -1;
    for (int i = 0; i < later13->GetLevelPartCount(); ++i)
        if (later13->GetLevelPart(i) == 3005) index = i;
    ASSERT_GE(index, 0) << "level 13 no longer holds 3005";
    Seen later = PlayLevelPart(13, index, false);
    EXPECT_TRUE(later.film && later.sticker);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelPart, TelevisionPlayTest,
                         ::testing::Values(LevelPartCase{3001, {"Film"}}, LevelPartCase{3002, {"BackSticker"}},
                                           LevelPartCase{3003, {"Screw1", "BackCover", "Wires"}},
                                           LevelPartCase{3004, {"Screw1", "BackCover", "PowerBoard"}},
                                           LevelPartCase{3005, {"Film", "BackSticker"}},
                                           LevelPartCase{3006, {"BackCover", "PowerBoard", "Wires"}},
                                           LevelPartCase{3007, {"Wires", "Film"}},
                                           LevelPartCase{3008, {"BackSticker", "BackCover", "PowerBoard"}},
                                           LevelPartCase{3009, {"Screw1", "BackCover", "MainBoard"}},
                                           LevelPartCase{3010, {"Screw1", "BackCover", "UsbModule"}},
                                           LevelPartCase{3011, {"BackCover", "UsbModule", "MainBoard"}},
                                           LevelPartCase{3012, {"Film", "BackCover", "PowerBoard", "MainBoard"}}),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// Every step's pose frames the worked part whole on the screen, with room round it, clear of the icon
// row and the trash bin, on a small phone, a tall phone and a tablet: every level part of the television.
using TelevisionPosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(TelevisionPosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    ExpectPosesFramed("television", {3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3009, 3010, 3011, 3012},
                      kShelvedAndAside);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TelevisionPosesTest, PoseScreens(), TelevisionPosesTest::SizeName);

}  // namespace
