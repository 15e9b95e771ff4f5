#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/devtools/TestController.h"

namespace {
using game::TestController;

TEST(TestController, DefaultsLeaveThePlayerGameUnchanged) {
    const game::DevSwitches& d = game::DevSwitches::Current();
    EXPECT_TRUE(d.isBubbles);
    EXPECT_TRUE(d.isUpgradeTestType1);
    EXPECT_EQ(d.moneyCount, 10000);
    EXPECT_EQ(d.currTestUpgradeLevel, 1);
    EXPECT_EQ(d.greenColor, engine::Color(0, 1, 0, 1));
    // Every other declared flag starts off.
    int on = 0;
    for (auto& f : engine::reflect::RecordOf<game::DevSwitches>().AllFields())
        if (f.type->kind == engine::reflect::Kind::Bool && f.type->getInt(f.addressConst(&d))) ++on;
    EXPECT_EQ(on, 2) << "isBubbles and isUpgradeTestType1";
}

TEST(TestController, FirstInstanceRegistersAndAbsenceWarns) {
    {
        engine::LogCapture log;
        EXPECT_EQ(TestController::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("TestController forget addComponent ?", engine::LogLevel::Warning));
    }
    engine::World world;
    auto* first = world.CreateObject("A")->AddComponent<TestController>();
    auto* second = world.CreateObject("B")->AddComponent<TestController>();
    EXPECT_EQ(TestController::Instance(), first);
    first->isNoKey = true;
    EXPECT_TRUE(game::DevSwitches::Current().isNoKey);
    world.DestroyImmediate(second->gameObject());
    EXPECT_EQ(TestController::Instance(), first);
    world.DestroyImmediate(first->gameObject());
    EXPECT_FALSE(game::DevSwitches::Current().isNoKey) << "defaults again once it is gone";
}
}  // namespace
