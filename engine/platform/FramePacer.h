#pragma once
// Paces a real-time loop to a frame rate: each frame ends no sooner than one
// period after the last one. Where the swap already waits for the display
// (vsync) frames take a period anyway and the pacer never sleeps; where it
// does not (no vsync, or a driver that accepts it and ignores it) the pacer
// keeps the loop from spinning and burning the battery.
#include <chrono>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // hz <= 0 turns pacing off.
    explicit FramePacer(double hz = 60.0) { SetRate(hz); }
    void SetRate(double hz);
    double Rate() const { return hz_; }

    // Call once per frame after presenting it; sleeps until the frame's period is over.
    void EndFrame();
    // The same with a clock and sleep of the caller's (tests); returns how long it slept.
    Clock::duration EndFrame(Clock::time_point now);

private:
    double hz_ = 0;
    Clock::duration period_{};
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace engine
