/*
 * Runs a world without a window, at a fixed time step and with scripted input. The gestures queue
 * pointer or back events and then step frames so the world can react to them. Stepping stops once
 * a quit is requested, so later gestures advance nothing.
 */
#include "engine/platform/HeadlessApp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace engine {

HeadlessApp::HeadlessApp(const Options& options) : world_(std::make_unique<World>()), frameTime_(options.frameTime) {
    // The negated comparison catches NaN as well as zero and negatives; isfinite catches infinity.
    if (!(frameTime_ > 0.0f) || !std::isfinite(frameTime_)) {
        Log::Error("headless: frame time {} is not a positive number of seconds; using 1/60", frameTime_);
        frameTime_ = 1.0f / 60.0f;
    }
    world_->screenWidth = std::max(1, options.width);
    world_->screenHeight = std::max(1, options.height);
    world_->random.Seed(options.seed);
    input_ = &world_->GetSystem<Input>();
}

HeadlessApp::~HeadlessApp() = default;

Vec2 HeadlessApp::ScreenSize() const {
    return {static_cast<float>(world_->screenWidth), static_cast<float>(world_->screenHeight)};
}

bool HeadlessApp::QuitRequested() const { return Application::QuitRequested(*world_); }

void HeadlessApp::StepFrames(int n) {
    // Quit is checked between frames, so the frame that requests it still completes and is
    // counted.
    for (int i = 0; i < n && !QuitRequested(); ++i) {
        world_->Step(frameTime_);
        ++framesRun_;
    }
}

// Tests the condition before each frame and once more after the last: maxFrames 3 allows three
// steps and up to four tests. A condition that already holds costs no frame.
bool HeadlessApp::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !QuitRequested(); ++i) {
        if (done()) return true;
        StepFrames(1);
    }
    if (done()) return true;
    if (QuitRequested())
        Log::Warning("headless: the application quit at frame {} before the condition held", framesRun_);
    else
        Log::Warning("headless: condition still false after {} frames (frame {})", maxFrames, framesRun_);
    return false;
}

void HeadlessApp::Tap(Vec2 at, int holdFrames) {
    PointerDown(at);
    // At least one frame must pass between press and release, even for a holdFrames of 0.
    StepFrames(std::max(1, holdFrames));
    PointerUp(at);
    StepFrames(1);
}

void HeadlessApp::Drag(Vec2 from, Vec2 to, int frames) {
    frames = std::max(1, frames);
    PointerDown(from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // Dragging from x 0 to 100 in 4 frames visits 25, 50, 75 and 100; with press and release
        // that takes 6 frames.
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        StepFrames(1);
    }
    PointerUp(to);
    StepFrames(1);
}

void HeadlessApp::Back() {
    QueueBack();
    StepFrames(1);
}

}  // namespace engine
