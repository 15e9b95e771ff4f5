#pragma once
// A play test on a workbench scene: the bench built on the app's world, the
// shared gesture driver for the appliance on it, and step pictures on request
// (RB_SCREENSHOT_DIR=folder: what a player sees at each step). Bench is the
// scene (tests/play/microwave/MicrowaveBench.h); setUp, when given, finishes it
// before the pictures start.
#include <functional>
#include <optional>
#include <string>

#include "tests/support/AppliancePlayer.h"
#include "tests/support/PlayTest.h"
#include "tests/support/StepShots.h"

namespace game {
class Group;
}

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
    void Shot(const std::string& name) { shots_.Shot(name); }

    std::optional<Bench> bench;
    std::optional<AppliancePlayer> player_;
    StepShots shots_;

private:
    game::Group* playerGroup_ = nullptr;
};

}  // namespace rbtest
