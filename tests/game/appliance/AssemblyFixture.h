#pragma once
// A headless world with the workbench scene and a tap-kind appliance.
#include <optional>

#include "engine/core/Log.h"
#include "game/progress/LevelController.h"
#include "tests/fixtures/appliance/Workbench.h"
#include "tests/support/PlayTest.h"

namespace rbtest {

class AssemblyTest : public PlayTest {
protected:
    AssemblyTest() { bench.emplace(GetWorld()); }
    ~AssemblyTest() override { bench.reset(); }

    void TapOn(const engine::GameObject* go) {
        engine::Vec2 p = bench->ScreenOf(go);
        Tap(p.x, p.y);
    }
    void TapOn(const engine::Component* c) { TapOn(c->gameObject()); }
    // Steps until the item listens to touches (pose moves take a second).
    bool WaitSubscribed(const game::ItemBase* item, int maxFrames = 240) {
        return RunUntil([item] { return item->IsSubscribed(); }, maxFrames);
    }

    // Waits until the item listens and has settled (pose moves take a second), then taps it.
    void TapWhenReady(const game::ItemBase* item) {
        ASSERT_TRUE(RunUntil([item] { return item->IsSubscribed() && item->isStartSuccess; }, 240)) << item->Name();
        TapOn(item);
    }

    std::optional<Workbench> bench;
};

}  // namespace rbtest
