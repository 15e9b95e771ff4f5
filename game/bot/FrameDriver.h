#pragma once
// What the bot's touches need from the loop that runs the game: its world, a
// way to step frames, and the gestures built on them. The headless loop and
// the desktop window each supply one, so the same player runs in both.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

namespace engine {
class HeadlessApp;
}

namespace game {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    virtual engine::World& GetWorld() = 0;
    // Steps n frames, fewer once the game quit or the window closed.
    virtual void StepFrames(int n = 1) = 0;
    virtual long FramesRun() const = 0;
    // The game quit or its window closed: no further frame runs.
    virtual bool Stopped() const = 0;

    // Steps until done() holds (checked before each frame) or maxFrames ran; false when it never held.
    virtual bool RunUntil(const std::function<bool()>& done, int maxFrames);
    // Press, hold for holdFrames, release: holdFrames + 1 frames.
    virtual void Tap(engine::Vec2 at, int holdFrames = 1);
    // Press at from, move evenly to `to` over `frames` frames, release: frames + 2 frames.
    virtual void Drag(engine::Vec2 from, engine::Vec2 to, int frames);

    engine::Input& GetInput() { return GetWorld().GetSystem<engine::Input>(); }
    engine::Vec2 ScreenSize() {
        return {static_cast<float>(GetWorld().screenWidth), static_cast<float>(GetWorld().screenHeight)};
    }
};

// The headless loop's frames, its own gestures included, so a run through it
// steps exactly as one on the loop itself.
class HeadlessFrames : public FrameDriver {
public:
    explicit HeadlessFrames(engine::HeadlessApp& app) : app_(app) {}
    engine::World& GetWorld() override;
    void StepFrames(int n = 1) override;
    long FramesRun() const override;
    bool Stopped() const override;
    bool RunUntil(const std::function<bool()>& done, int maxFrames) override;
    void Tap(engine::Vec2 at, int holdFrames = 1) override;
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames) override;

private:
    engine::HeadlessApp& app_;
};

}  // namespace game
