#pragma once
// What the developer switches change for the whole run, applied once when the
// workshop room is in the scene (coins and keys topped up, the green
// background, the workshop-upgrade presentation, the paint textures, the
// speaker's material), and the two developer operations that step through
// the test upgrade series.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class TestController;

class DevStartActions : public engine::ComponentOf<DevStartActions> {
public:
    // Where the workshop's upgrade sparkle replays for a test upgrade.
    static constexpr engine::Vec3 kTestEffectPos{1.307f, 1.048f, -2.534f};
    static constexpr engine::Vec3 kTestEffectEul{-90.0f, 0.0f, 0.0f};
    static constexpr float kTestEffectScale = 1.3719f;
    static constexpr int kPaintBlackIndex = 3;
    static constexpr int kPaintBlackSize = 1024;

    // Runs the start actions for the switches of `dev`, in their order; each
    // one that runs logs its name ("developer start: ...").
    static void Run(TestController& dev);
    // Shows the current test upgrade level's items in the workshop.
    static void UpdateEnvrionmentItems(TestController& dev);
    // Switches between the two test series (back to level 1).
    static void ChangeType(TestController& dev, bool isOn);
    // Buys the next test upgrade level (wrapping to 1) and replays the sparkle.
    static void UpgradeTest(TestController& dev);

    bool HasRun() const { return ran_; }

protected:
    void Update() override;

private:
    bool ran_ = false;
};

}  // namespace game
