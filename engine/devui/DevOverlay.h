#pragma once
// A developer window drawn over the game with Dear ImGui: the window's events
// reach it first (a toggle key, then the mouse and keys while it is open and
// wants them), and each frame it draws what its owner asks, on top of the
// rendered scene, before the frame is shown. Desktop only.
#include <functional>
#include <memory>

union SDL_Event;

namespace engine {

class SdlApp;

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Sets up the ImGui context on the app's window and GL context; false (logged) on failure.
    bool Open(SdlApp& app);
    void Close();
    bool IsOpen() const { return impl_ != nullptr; }

    // The key that shows and hides the window (F1), taken only while `allowed` says so.
    std::function<bool()> allowed;
    // Draws the window's contents with ImGui calls, between its frame's begin and end.
    std::function<void()> draw;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // One window event; true when the overlay took it and the game must not see it.
    bool HandleEvent(const SDL_Event& e);
    // Draws the overlay over the frame in the back buffer (nothing while hidden).
    void Render();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool visible_ = false;
};

}  // namespace engine
