/*
 * Owns the SDL window and its GL ES context and turns SDL events into callbacks for pointer, back,
 * letter keys and focus. Open starts video, falls back to off-screen drawing, then creates the
 * window, the context and the first size readings; a failure after video has started goes through
 * Close. PollEvents drains the event queue each time it is called, keeping the sizes current and
 * converting mouse positions with them through ToScreen. The quit flag it sets lasts until the
 * next Open.
 */
#include "engine/platform/SdlApp.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PinDriver.h"
#include "engine/render/DriverAllocations.h"

namespace engine {

SdlApp::~SdlApp() { Close(); }

namespace {
bool TryVideo(const char* driver) {
    // SDL reads the hint while video starts, so it has to be set first; a null driver leaves the
    // choice to SDL.
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    Log::Warning("SDL video{}{}: {}", driver ? " driver " : "", driver ? driver : "", SDL_GetError());
    return false;
}
}  // namespace

bool SdlApp::Open(const SdlAppOptions& o) {
    Close();
    DriverAllocations ignoreDriver;
    quit_ = false;
    const char* env = std::getenv("SDL_VIDEODRIVER");
    bool ok = false;
    if (o.offscreen) {
        ok = TryVideo("offscreen");
    } else {
        // SDL's own choice heeds SDL_VIDEODRIVER, so when that already names offscreen the second
        // try below would only repeat this one.
        ok = TryVideo(nullptr);
        // No display here: draw off-screen so screenshots still work.
        if (!ok && !(env && std::string(env) == "offscreen")) ok = TryVideo("offscreen");
    }
    if (!ok) {
        Log::Error("Cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    // Asks which driver really runs, since the fallback or the environment may have picked
    // off-screen without the option being set.
    offscreen_ = std::string(SDL_GetCurrentVideoDriver()) == "offscreen";

    // These attributes must be set before the window is created, because SDL chooses the window's
    // GL configuration from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        // Logged before Close, whose SDL calls could replace the error text.
        Log::Error("Cannot open a {}x{} window: {}", o.width, o.height, SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error("Cannot create a GL ES 3 context: {}", SDL_GetError());
        Close();
        return false;
    }
    // Done once the context exists, because creating it can load more driver libraries.
    PinDriverLibraries();
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
    if (!offscreen_) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    UpdateDrawableSize();
    return true;
}

// Can be called repeatedly and on a half-opened app: each pointer is checked and then nulled. The
// context goes before the window it was made for.
void SdlApp::Close() {
    DriverAllocations ignoreDriver;
    PinDriverLibraries();  // also what the driver loaded after the context was made
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    // SDL video stays up for the life of the process: unloading the GL driver
    // mid-run buys nothing and hides its allocations from leak reports.
    sdlStarted_ = false;
}

void SdlApp::ShutDown() {
    DriverAllocations ignoreDriver;
    // The driver's libraries stay mapped (PinDriverLibraries), so unloading
    // the GL library here leaves no thread storage pointing at freed blocks.
    SDL_Quit();
}

void SdlApp::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    // With no usable drawable size the window size stands in, which makes the scale in ToScreen 1.
    if (drawableW_ <= 0 || drawableH_ <= 0) SDL_GetWindowSize(window_, &drawableW_, &drawableH_);
}

Vec2 SdlApp::ToScreen(int x, int y) const {
    // Window points to drawable pixels (HiDPI), then flip y to a bottom-left origin.
    float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / windowW_ : 1.0f;
    float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / windowH_ : 1.0f;
    // With a 405x720 window and an 810x1440 drawable both scales are 2, so the mouse at (100, 200)
    // becomes (200, 1440 - 400) = (200, 1040).
    return {x * sx, drawableH_ - y * sy};
}

bool SdlApp::PollEvents() {
    if (!window_) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // SDL_QUIT is not offered to onEvent, so that callback cannot hold back a quit; for other
        // events, true skips the whole switch.
        if (onEvent && e.type != SDL_QUIT && onEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    needsRedraw_ = true;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocus) onFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && onFocus) onFocus(false);
                break;
            case SDL_KEYDOWN:
                // Key repeats are left out, so holding Escape calls onBack once.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat && onBack) onBack();
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym >= SDLK_a && e.key.keysym.sym <= SDLK_z && onKeyUp)
                    onKeyUp(static_cast<char>('a' + (e.key.keysym.sym - SDLK_a)));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    // Capture keeps motion and the release coming when the mouse is dragged
                    // outside the window, so the press still gets its Up.
                    SDL_CaptureMouse(SDL_TRUE);
                    if (onPointer) onPointer({SdlPointer::Phase::Down, ToScreen(e.button.x, e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without a press is hovering, which a finger cannot do, so it is dropped.
                if (mouseDown_ && onPointer) onPointer({SdlPointer::Phase::Move, ToScreen(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    SDL_CaptureMouse(SDL_FALSE);
                    if (onPointer) onPointer({SdlPointer::Phase::Up, ToScreen(e.button.x, e.button.y)});
                }
                break;
            default: break;
        }
    }
    return !quit_;
}

void SdlApp::SwapBuffers() {
    DriverAllocations ignoreDriver;  // the first swap sets up the driver's presentation
    if (window_) SDL_GL_SwapWindow(window_);
}

int SdlApp::DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    // No window, a failed query and a reported rate of 0 all end in the default below.
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void SdlApp::SyncScreenSize(World& world) const {
    // Until a size is known the world keeps the one it has.
    if (drawableW_ > 0 && drawableH_ > 0) {
        world.screenWidth = drawableW_;
        world.screenHeight = drawableH_;
    }
}

}  // namespace engine
