// Plays the speaker's level parts headless with scripted touches: the torn
// grille replaced, the grille lifted off and the blown mid driver pressed out
// and replaced, the woofer and the amplifier board brushed, the volume knob
// turned loose and replaced, the broken buttons pulled, the amplifier plate
// unscrewed and the plugs put back in their own sockets, through to the
// success show with the cones pumping to the beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/appliance/Audio.h"
#include "game/appliance/ItemBase.h"
#include "game/base/DevSwitches.h"
#include "game/data/DataManager.h"
#include "game/flow/StartScene.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UI3DItemController.h"
#include "game/ui/UIManager.h"
#include "tests/play/microwave/MicrowaveBench.h"
#include "tests/support/AppliancePlayer.h"
#include "tests/support/BenchPlayTest.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

using namespace rbtest;

namespace {

constexpr int kSpeaker = 2;

game::Group* LoadLevelPart(MicrowaveBench& bench, int levelPart) {
    bench.group = rbtest::LoadLevelPart(*bench.ui, levelPart);
    return bench.group;
}

using SpeakerCase = LevelPartCase;  // the parts in order of first touch

class SpeakerLevelPartTest : public BenchPlayTest<MicrowaveBench>, public ::testing::WithParamInterface<SpeakerCase> {
protected:
    SpeakerLevelPartTest() : BenchPlayTest(StepShots::Screen()) {}
};

TEST_P(SpeakerLevelPartTest, PlaysToTheSuccessShow) {
    const SpeakerCase& c = GetParam();
    engine::LogCapture log;
    ASSERT_NE(LoadLevelPart(*bench, c.levelPart), nullptr);
    NewPlayer();
    PhaseNames names("speaker-" + std::to_string(c.levelPart) + "-");
    PlayListening(App(), *bench->group, *player_, 12000, [&](game::ItemBase* next) {
        if (auto name = names.Next(PhaseOf(*next))) {
            StepFrames(45);  // the part's pieces settle (the shelf slides in)
            shots_.Shot(*name);
        }
        player_->WorkOnce();
    });
    ASSERT_TRUE(bench->group->isSuccess) << Describe();
    engine::GameObject* confetti = bench->effects->GetEffect(game::EffectController::EffectType::audioSuccess);
    ASSERT_NE(confetti, nullptr);
    ASSERT_TRUE(RunUntil([&] { return confetti->ActiveInHierarchy(); }, 150));
    StepFrames(64);  // on the first kick
    shots_.Shot("speaker-" + std::to_string(c.levelPart) + "-success");
    ASSERT_TRUE(RunUntil([&] { return SuccessScreenOpened(*bench->ui); }, 600));
    ExpectWorkedInOrder(player_->Worked(), c.mustWork, [&] { return Describe(); });
    if (HasFatalFailure()) return;
    ExpectNoWarnings(log);
}

const std::vector<SpeakerCase>& Cases() {
    static const std::vector<SpeakerCase> cases = {
        {2001, {"WooferDust"}},
        {2002, {"VolumeKnob"}},
        {2003, {"Grille"}},
        {2004, {"ButtonPanel"}},
        {2005, {"Screw0", "Screw1", "Screw2", "Screw3", "BackPanel", "AmpDust"}},
        {2006, {"Cover", "Driver"}},
        {2007, {"BackPanel", "WireSet"}},
        {2008, {"BackPanel", "WireSet", "AmpDust"}},
        {2009, {"Grille", "Cover", "Driver"}},
        {2010, {"VolumeKnob", "ButtonPanel"}},
        {2011, {"WooferDust", "Cover", "Driver"}},
        {2012, {"ButtonPanel", "BackPanel", "AmpDust"}},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllLevelParts, SpeakerLevelPartTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::to_string(info.param.levelPart); });

// The cases above are every speaker level part of the table, so a new row cannot go unplayed.
TEST(SpeakerLevelParts, EveryRowOfTheTableIsPlayedAbove) {
    std::vector<int> rows, played;
    for (int id : game::DataManager::GetLevelPartIDList())
        if (game::DataManager::GetLevelPartData(id)->applianceID == kSpeaker) rows.push_back(id);
    for (const SpeakerCase& c : Cases()) played.push_back(c.levelPart);
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, played);
    const std::vector<int>* pool = game::DataManager::GetApplianceLevelPartIDList(kSpeaker);
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(pool->size(), 4u) << "too few for the random levels";
}

using SpeakerBenchTest = BenchPlayTest<MicrowaveBench>;

// The show: the ribbon pop at once and the beat a second later, the woofer's cone pumping on each kick
// and resting between them; after the show the confetti goes.
TEST_F(SpeakerBenchTest, TheConePumpsToTheBeat) {
    ASSERT_NE(LoadLevelPart(*bench, 2002), nullptr);
    NewPlayer();
    auto* audio = bench->group->gameObject()->GetComponent<game::Audio>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->Enabled()) << "the show waits for the repair";
    engine::GameObject* cone = bench->group->gameObject()->FindChild("Body/Woofer/Moving");
    ASSERT_NE(cone, nullptr);
    const float rest = cone->transform()->LocalPosition().z;
    ASSERT_TRUE(player_->PlayToSuccess());
    auto* animator = bench->group->gameObject()->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(RunUntil([&] { return animator->Enabled(); }, 200));
    EXPECT_TRUE(audio->Enabled());
    StepFrames(2);
    EXPECT_EQ(animator->CurrentState(), "Success");
    // The clip's kicks fall on 1.0, 1.5, 2.0 and 2.5 s; 0.03 s after each the cone is at its furthest out.
    StepFrames(30);  // 0.53 s in: before the beat the cone rests
    EXPECT_NEAR(cone->transform()->LocalPosition().z, rest, 1e-4f);
    for (int kick = 0; kick < 3; ++kick) {
        StepFrames(kick == 0 ? 30 : 26);  // 1.03, 1.53, 2.03 s
        EXPECT_LT(cone->transform()->LocalPosition().z, rest - 0.01f) << "kick " << kick;
        StepFrames(4);  // and springs back
        EXPECT_GT(cone->transform()->LocalPosition().z, rest - 0.012f) << "kick " << kick;
    }
    engine::GameObject* confetti = bench->effects->GetEffect(game::EffectController::EffectType::audioSuccess);
    ASSERT_NE(confetti, nullptr);
    EXPECT_TRUE(confetti->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !confetti->ActiveSelf(); }, 200)) << "the confetti stays after the show";
}

// With the developer's own-texture switch the speaker keeps its materials: no body colour is applied.
TEST_F(SpeakerBenchTest, TheOwnTextureSwitchKeepsTheColourOff) {
    game::DevSwitches dev;
    dev.isChangeAudioMatTex = true;
    game::DevSwitches::SetSource(&dev);
    struct Restore {
        ~Restore() { game::DevSwitches::SetSource(nullptr); }
    } restore;
    ASSERT_NE(LoadLevelPart(*bench, 2001), nullptr);
    EXPECT_FALSE(bench->group->isChangeColor);
    ASSERT_NE(bench->group->applianceBase.Get(), nullptr);
    EXPECT_TRUE(bench->group->applianceBase->IsAudioKind());
}

// Every step's pose frames the worked part whole on the screen, clear of the icon row and the trash bin,
// on a small phone, a tall phone and a tablet; the level parts below work every part of the speaker.
using SpeakerPosesTest = BenchPosesTest<MicrowaveBench>;

TEST_P(SpeakerPosesTest, EveryWorkedPartIsFramedClearOfTheHud) {
    ExpectPosesFramed("speaker", {2001, 2008, 2009, 2010}, kShelvedAndAside);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, SpeakerPosesTest, PoseScreens(), SpeakerPosesTest::SizeName);

// The new-appliance screen shows the whole speaker in its picture, turning, with room round it.
class SpeakerPreviewTest : public PlayTest {
protected:
    SpeakerPreviewTest() : PlayTest(StepShots::Screen()) {}
    void SetUp() override {
        game::StartScene::Build(GetWorld());
        shots_.Enable(GetWorld());
        auto* ui = game::UIManager::InstanceOrNull();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(RunUntil([&] {
            game::UIType top;
            return ui->TopType(top) && top == game::UIType::MainUI && !ui->TopUI()->IsStopOption();
        }, 900));
    }
    StepShots shots_;
};

TEST_F(SpeakerPreviewTest, TheWholeSpeakerStandsInItsPicture) {
    engine::LogCapture log;
    game::LevelController::State().unlockNewApplianceID = kSpeaker;
    game::UIManager::InstanceOrNull()->OpenUI(game::UIType::SuccessUI_LevelPart_GetAppliance);
    StepFrames(90);
    game::UI3DItemController* preview = game::UI3DItemController::Instance();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->IsShown());
    ASSERT_NE(preview->currAppliance.Get(), nullptr);
    shots_.Shot("speaker-preview");
    engine::Camera* cam = preview->previewCamera.Get();
    ASSERT_NE(cam, nullptr);
    float lo = 1, hi = 0, left = 1, right = 0;
    for (int turn = 0; turn < 4; ++turn, StepFrames(45)) {
        for (auto* r : preview->currAppliance->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            const engine::Bounds b = r->WorldBounds();
            for (int k = 0; k < 8; ++k) {
                const engine::Vec3 v = cam->WorldToViewportPoint(engine::Vec3((k & 1) ? b.Max().x : b.Min().x,
                                                                              (k & 2) ? b.Max().y : b.Min().y,
                                                                              (k & 4) ? b.Max().z : b.Min().z));
                lo = std::min(lo, v.y), hi = std::max(hi, v.y), left = std::min(left, v.x), right = std::max(right, v.x);
            }
        }
    }
    EXPECT_GT(lo, 0.03f) << "the feet are cut off";
    EXPECT_LT(hi, 0.97f) << "the top is cut off";
    EXPECT_GT(left, 0.03f);
    EXPECT_LT(right, 0.97f);
    EXPECT_GT(hi - lo, 0.7f) << "the speaker is lost in its picture";
    ExpectNoWarnings(log);
}

}  // namespace
