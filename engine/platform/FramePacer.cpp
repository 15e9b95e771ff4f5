#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::SetRate(double hz) {
    hz_ = hz > 0 ? hz : 0;
    period_ = hz_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz_))
                      : Clock::duration{};
    started_ = false;
}

FramePacer::Clock::duration FramePacer::EndFrame(Clock::time_point now) {
    if (hz_ <= 0) return {};
    if (!started_ || now > next_ + period_) {
        // First frame, or a frame ran long (loading, a stall): start counting
        // again from now instead of rushing to catch up.
        started_ = true;
        next_ = now + period_;
        return {};
    }
    Clock::duration wait = next_ > now ? next_ - now : Clock::duration{};
    next_ += period_;
    return wait;
}

void FramePacer::EndFrame() {
    Clock::duration wait = EndFrame(Clock::now());
    if (wait > Clock::duration{}) std::this_thread::sleep_for(wait);
}

}  // namespace engine
