#pragma once
// The headless application loop: a world with a fixed screen size and a fixed
// frame time, stepped frame by frame, with scripted input for play tests and
// bots. Runs repeat exactly: no clock, no window, no display.
//
// Scripted input: PointerDown/Move/Up and QueueBack only queue an event for the
// next frame; Tap, Drag and Back also step the frames they take.
//
// Once the application is asked to quit (Application::Quit) the frame in hand
// finishes and no further frame runs: stepping does nothing.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

namespace engine {

class HeadlessApp {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        float frameTime = 1.0f / 60.0f;
        uint32_t seed = 12345u;
    };

    HeadlessApp() : HeadlessApp(Options{}) {}
    explicit HeadlessApp(const Options& options);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    World& GetWorld() { return *world_; }
    Input& GetInput() { return *input_; }
    float FrameTime() const { return frameTime_; }
    long FramesRun() const { return framesRun_; }
    Vec2 ScreenSize() const;
    bool QuitRequested() const;

    void StepFrames(int n = 1);
    // Steps until done() holds (checked before each frame), maxFrames have run or
    // the application quit; false, with a warning in the log, when it never held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    void PointerDown(Vec2 at) { input_->QueuePointerDown(at); }
    void PointerMove(Vec2 to) { input_->QueuePointerMove(to); }
    void PointerUp(Vec2 at) { input_->QueuePointerUp(at); }
    void QueueBack() { input_->QueueBack(); }
    // Press, hold for holdFrames, release: holdFrames + 1 frames.
    void Tap(Vec2 at, int holdFrames = 1);
    // Press at from, move evenly to `to` over `frames` frames, release: frames + 2 frames.
    void Drag(Vec2 from, Vec2 to, int frames);
    // The back key, delivered in the next frame, which is stepped.
    void Back();

private:
    std::unique_ptr<World> world_;
    Input* input_ = nullptr;
    float frameTime_;
    long framesRun_ = 0;
};

}  // namespace engine
