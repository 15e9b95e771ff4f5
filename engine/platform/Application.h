#pragma once
// The end of the application. Anything may ask for it (the game's quit
// dialog); the loop that runs the world, the window's or the headless one,
// finishes the frame in which it was asked and stops, and the process then
// exits as after any normal run. The request belongs to its world, so a new
// world (the next test, a restart) starts without it.
#include "engine/core/World.h"

namespace engine {

class Application : public WorldSystem {
public:
    explicit Application(World&) {}

    // Asks the current world's loop to stop after this frame (logged); nothing without a world.
    static void Quit();
    // Whether the world's loop has been asked to stop.
    static bool QuitRequested(const World& world);

    void RequestQuit();
    bool IsQuitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

}  // namespace engine
