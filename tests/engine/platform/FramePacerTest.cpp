#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/FramePacer.h"

namespace {
using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(FramePacer, FastFramesWaitOutTheirPeriodAndSlowOnesDoNotRush) {
    FramePacer pacer(50.0);  // 20 ms
    Clock::time_point t{};
    EXPECT_EQ(pacer.EndFrame(t), Clock::duration{}) << "the first frame starts the count";
    struct Step {
        int workMs;      // how long the frame took since the last EndFrame returned
        int expectWaitMs;
    };
    const Step steps[] = {
        {5, 15},   // quick frame: sleeps the rest of its period
        {20, 0},   // exactly one period
        {0, 20},   // a frame with no work waits a whole period
        {30, 0},   // a bit late: no wait, and the next deadline stays on the grid
        {5, 5},    // so this one catches up to the grid
        {100, 0},  // a stall: counting starts again from here
        {5, 15},
    };
    for (const Step& s : steps) {
        t += milliseconds(s.workMs);
        Clock::duration wait = pacer.EndFrame(t);
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(wait).count(), s.expectWaitMs) << "after " << s.workMs << " ms";
        t += wait;
    }
}

TEST(FramePacer, RateZeroNeverWaits) {
    FramePacer pacer(0.0);
    Clock::time_point t{};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pacer.EndFrame(t += microseconds(10)), Clock::duration{});
    pacer.SetRate(60.0);
    EXPECT_DOUBLE_EQ(pacer.Rate(), 60.0);
}

}  // namespace
