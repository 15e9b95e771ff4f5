#pragma once
// A play test on a workbench scene: the bench built on the app's world, the
// shared gesture driver for the appliance on it, and step pictures on request
// (RB_SCREENSHOT_DIR=folder: what a player sees at each step). Bench is the
// scene (tests/play/microwave/MicrowaveBench.h); setUp, when given, finishes it
// before the pictures start.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/AppliancePlayer.h"
#include "tests/support/LevelPartPlay.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

namespace game {
class Group;
class ItemBase;
}  // namespace game

namespace rbtest {

template <class Bench>
class BenchPlayTest : public PlayTest {
protected:
    explicit BenchPlayTest(const engine::HeadlessApp::Options& options = {},
                           const std::function<void(Bench&)>& setUp = {})
        : PlayTest(options) {
        bench.emplace(GetWorld());
        if (setUp) setUp(*bench);
        shots_.Enable(GetWorld());
    }
    ~BenchPlayTest() override {
        player_.reset();  // before the appliance it plays
        bench.reset();
    }
    // The gesture driver, made on first use and anew for each appliance put on the bench.
    AppliancePlayer& Player() {
        if (!player_ || playerGroup_ != bench->group) {
            player_.emplace(App(), bench->camera, bench->front, bench->group);
            playerGroup_ = bench->group;
        }
        return *player_;
    }
    // A fresh gesture driver for the appliance on the bench now.
    AppliancePlayer& NewPlayer() {
        player_.emplace(App(), bench->camera, bench->front, bench->group);
        playerGroup_ = bench->group;
        return *player_;
    }
    void Shot(const std::string& name) { shots_.Shot(name); }
    // What the player worked and which items are mid-phase, for a failure message.
    std::string Describe() { return "worked: " + Player().WorkedText() + MidPhaseText(*bench->group); }

    std::optional<Bench> bench;
    std::optional<AppliancePlayer> player_;
    StepShots shots_;

private:
    game::Group* playerGroup_ = nullptr;
};

// The screens every pose is checked on: a small phone, a tall phone and a tablet.
inline auto PoseScreens() {
    return ::testing::Values(std::pair{405, 720}, std::pair{1080, 2340}, std::pair{1536, 2048});
}
inline std::string ScreenSizeText(std::pair<int, int> size) {
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}
// Names cases instantiated by screen size: "1080x2340".
inline std::string ScreenSizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
    return ScreenSizeText(info.param);
}

// The poses of level parts on the screen size under test (width, height).
template <class Bench>
class BenchPosesTest : public BenchPlayTest<Bench>, public ::testing::WithParamInterface<std::pair<int, int>> {
public:
    static std::string SizeText(std::pair<int, int> size) { return ScreenSizeText(size); }
    static std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info) { return ScreenSizeName(info); }

protected:
    BenchPosesTest() : BenchPlayTest<Bench>(engine::HeadlessApp::Options{GetParam().first, GetParam().second}) {}
    // Plays each level part to success with a fresh player; at each new phase, once the camera
    // has settled on its pose, pose(levelPart, item, phase) looks at it.
    void PlayPoses(std::initializer_list<int> levelParts,
                   const std::function<void(int, game::ItemBase*, const std::string&)>& pose) {
        for (int levelPart : levelParts) {
            this->bench->group = LoadLevelPart(*this->bench->ui, levelPart);
            ASSERT_NE(this->bench->group, nullptr) << levelPart;
            AppliancePlayer& player = this->NewPlayer();
            std::string last;
            PlayListening(this->App(), *this->bench->group, player, 12000, [&](game::ItemBase* item) {
                const std::string phase = PhaseOf(*item);
                if (phase != last) {
                    last = phase;
                    this->StepFrames(40);  // the camera settles on the pose
                    pose(levelPart, item, phase);
                }
                player.WorkOnce();
            });
            ASSERT_TRUE(this->bench->group->isSuccess) << levelPart << ": worked " << player.WorkedText();
            this->StepFrames(60);
        }
    }
    // Plays the level parts and checks every pose they bring: the worked part whole on the screen,
    // with room round it, clear of the icon row and the trash bin. Pictures: "<name>-pose-<size>-<levelPart>-<phase>".
    void ExpectPosesFramed(const std::string& name, std::initializer_list<int> levelParts, PoseRule rule = {}) {
        const int w = this->GetParam().first, h = this->GetParam().second;
        const std::string size = SizeText(this->GetParam());
        PlayPoses(levelParts, [&](int levelPart, game::ItemBase* item, const std::string& phase) {
            const std::string what = size + " " + std::to_string(levelPart) + " " + phase;
            this->shots_.Shot(name + "-pose-" + size + "-" + std::to_string(levelPart) + "-" + phase);
            const ScreenBox part = PoseScreenBox(*this->bench->camera, *this->player_, *item, rule);
            ExpectFramedClearOfHud(part, *this->bench->hud, w, h, what);
            ExpectRoomAround(part, w, h, what);
        });
    }
};

}  // namespace rbtest
