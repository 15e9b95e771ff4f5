#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

// An hour of frames must add up to an hour; a float running sum falls seconds behind.
TEST(TimeTest, LongSessionsKeepAccurateTime) {
    World world;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60 * 60 * 60; ++i) world.Step(dt);
    EXPECT_NEAR(world.time.time, 3600.0f, 0.01f);
    EXPECT_NEAR(world.time.unscaledTime, 3600.0f, 0.01f);

    world.time.time = 10.0f;  // a tool or test may set the clock
    world.Step(dt);
    EXPECT_NEAR(world.time.time, 10.0f + dt, 1e-5f);
}
