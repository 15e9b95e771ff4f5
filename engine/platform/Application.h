#pragma once
// The end of the application. Anything may ask for it (the game's quit
// dialog); the loop that runs the world, the window's or the headless one,
// finishes the frame in which it was asked and stops, and the process then
// exits as after any normal run. The request belongs to its world, so a new
// world (the next test, a restart) starts without it.
//
// It also tells the game when the app loses or gains focus and when it is
// about to quit: the loop that owns the window (or the headless run) reports
// them, and whoever listens (the native bridge's notification alarm) reacts.
#include <functional>
#include <vector>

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

    // Listeners of focus changes and of the quit; the id removes one.
    int AddFocusHandler(std::function<void(bool hasFocus)> handler);
    int AddQuitHandler(std::function<void()> handler);
    void RemoveHandler(int id);

    // The loop reports a focus change; a repeat of the state in force is dropped.
    void NotifyFocus(bool hasFocus);
    // The loop reports that the app is quitting: the quit handlers run once.
    void NotifyQuitting();
    bool HasFocus() const { return hasFocus_; }

private:
    struct Handler {
        int id;
        std::function<void(bool)> focus;
        std::function<void()> quit;
    };
    void Run(const std::function<void(const Handler&)>& call);

    bool quitRequested_ = false;
    bool quitNotified_ = false;
    bool hasFocus_ = true;
    bool focusKnown_ = false;
    int nextId_ = 1;
    std::vector<Handler> handlers_;
};

}  // namespace engine
