#pragma once
// The desktop platform on SDL2: a portrait window with a GL ES 3 context (or
// an off-screen one when there is no display), the mouse as the single finger
// and Escape as the Android back key.
#include <functional>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class World;

struct SdlAppOptions {
    std::string title = "Repair Bench";
    int width = 405;
    int height = 720;
    bool resizable = true;
    // Force the off-screen video driver (no display needed); otherwise it is
    // used only when no display can be opened.
    bool offscreen = false;
    bool vsync = true;
};

// A pointer event in screen pixels, origin bottom-left.
struct SdlPointer {
    enum class Phase { Down, Move, Up };
    Phase phase;
    Vec2 position;
};

class SdlApp {
public:
    SdlApp() = default;
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Opens the window and makes its GL ES 3 context current; false (logged) on failure.
    bool Open(const SdlAppOptions& options);
    void Close();
    // Ends SDL for the rest of the process: the GL driver (its worker threads
    // joined here), the audio thread and whatever else SDL started. The program
    // calls it last, once every window is closed. Left to the exit handlers,
    // those threads still run, or have only just ended, when the leak checker
    // stops every thread at exit; under load it was seen to crash there.
    static void ShutDown();
    bool IsOpen() const { return window_ != nullptr; }
    bool IsOffscreen() const { return offscreen_; }
    // Whether SwapBuffers puts frames on a screen; off-screen it shows nothing and
    // waits for nothing, so the renderer has to wait for the driver itself.
    bool PresentsFrames() const { return window_ && !offscreen_; }

    // Handles pending events; false once the window was closed.
    bool PollEvents();
    void SwapBuffers();
    // The refresh rate of the window's display; 60 where the display does not say.
    int DisplayRefreshRate() const;
    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    // Copies the drawable size into the world's screen size.
    void SyncScreenSize(World& world) const;

    std::function<void(const SdlPointer&)> onPointer;
    std::function<void()> onBack;
    // A letter key let go ('a' to 'z').
    std::function<void(char)> onKeyUp;
    // Sees every event first; true keeps it from the game (the developer window).
    std::function<bool(const SDL_Event&)> onEvent;
    SDL_Window* Window() const { return window_; }
    void* GlContext() const { return context_; }
    // The window gained (true) or lost (false) the keyboard focus.
    std::function<void(bool)> onFocus;
    bool QuitRequested() const { return quit_; }
    // Whether the window was uncovered or resized since the last call: what it
    // showed may be gone, so the next frame is drawn even if nothing changed.
    bool TakeNeedsRedraw() {
        bool r = needsRedraw_;
        needsRedraw_ = false;
        return r;
    }

private:
    void UpdateDrawableSize();
    Vec2 ToScreen(int x, int y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool needsRedraw_ = false;
    bool sdlStarted_ = false;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
};

}  // namespace engine
