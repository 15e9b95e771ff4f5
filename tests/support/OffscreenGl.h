#pragma once
// A hidden window's GL ES 3 context, so tests can draw with the off-screen
// renderer (SDL_VIDEODRIVER=offscreen, no display needed). `context` stays
// null when the machine has no GL ES 3; tests skip then. While it lives, what
// the GL driver allocates for itself is left out of leak reports.
#include <SDL.h>

#include "engine/render/DriverAllocations.h"

namespace rbtest {

struct OffscreenGl {
    engine::DriverAllocations driver;  // first in, last out: covers the whole context's life
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    OffscreenGl(int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~OffscreenGl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
};

}  // namespace rbtest
