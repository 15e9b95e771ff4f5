/*
 * Turns touch gestures into queued pointer events with frames stepped between them, and gives the
 * headless loop's version of the same interface. The base gestures go through the world's input
 * and StepFrames, so a driver that supplies only the world, the stepping, the count and the stop
 * flag gets them ready-made.
 */
#include "game/bot/FrameDriver.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/HeadlessApp.h"

namespace game {

// The check after the loop counts a condition met by the last frame, or by the frame that stopped
// the game. With maxFrames 0 it is still asked once.
bool FrameDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !Stopped(); ++i) {
        if (done()) return true;
        StepFrames(1);
    }
    if (done()) return true;
    engine::Log::Debug("bot: condition still false after {} frames (frame {})", maxFrames, FramesRun());
    return false;
}

void FrameDriver::Tap(engine::Vec2 at, int holdFrames) {
    GetInput().QueuePointerDown(at);
    // At least one frame runs between press and release, so a holdFrames of 0 acts as 1.
    StepFrames(std::max(1, holdFrames));
    GetInput().QueuePointerUp(at);
    StepFrames(1);
}

void FrameDriver::Drag(engine::Vec2 from, engine::Vec2 to, int frames) {
    frames = std::max(1, frames);
    GetInput().QueuePointerDown(from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        GetInput().QueuePointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        StepFrames(1);
    }
    GetInput().QueuePointerUp(to);
    StepFrames(1);
}

engine::World& HeadlessFrames::GetWorld() { return app_.GetWorld(); }
void HeadlessFrames::StepFrames(int n) { app_.StepFrames(n); }
long HeadlessFrames::FramesRun() const { return app_.FramesRun(); }
bool HeadlessFrames::Stopped() const { return app_.QuitRequested(); }
bool HeadlessFrames::RunUntil(const std::function<bool()>& done, int maxFrames) { return app_.RunUntil(done, maxFrames); }
void HeadlessFrames::Tap(engine::Vec2 at, int holdFrames) { app_.Tap(at, holdFrames); }
void HeadlessFrames::Drag(engine::Vec2 from, engine::Vec2 to, int frames) { app_.Drag(from, to, frames); }

}  // namespace game
