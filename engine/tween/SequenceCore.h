#pragma once
// Inside of the tween module: a sequence's timeline of nested tweens and callbacks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::tween::detail {

struct SequenceCore : Core {
    explicit SequenceCore(TweenManager* m) : Core(m) { ease = Ease::Linear; }

    struct Item {
        double start;
        std::shared_ptr<Core> tween;    // or a callback
        std::function<void()> callback;
        long order;
    };
    std::vector<Item> items;  // by start time, then in the order added
    double lastStart = 0;     // start of the last tween added, for Join
    long nextOrder = 0;
    long lastLoop = -1;
    double lastP = -1;        // -1: before the start, so callbacks at 0 run

    void Insert(double at, std::shared_ptr<Core> tween, std::function<void()> callback);
    void Shift(double by);
    // Brings every nested tween from timeline position `from` to `to`, in time
    // order (reverse order going backwards), running callbacks crossed on the way.
    void RenderRange(double from, double to, bool callbacks);

    void Render(double p, long loop, bool callbacks) override;
    void Rewind() override;
    void KillNested() override;
    void Abandon() override;
    void OnReleased() override;
    bool IsSequence() const override { return true; }
};

}  // namespace engine::tween::detail
