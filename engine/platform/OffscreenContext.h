#pragma once
// A hidden window's GL ES 3 context, current while it lives, for drawing with
// the off-screen renderer (SDL_VIDEODRIVER=offscreen, no display needed):
// tests and screenshot tools use it instead of a window. When the machine has
// no GL ES 3, IsOpen() is false and Error() says why. While it lives, what the
// GL driver allocates for itself is left out of leak reports.
#include <string>

#include "engine/render/DriverAllocations.h"

struct SDL_Window;

namespace engine {

class OffscreenContext {
public:
    OffscreenContext(int width, int height);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool IsOpen() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }

private:
    DriverAllocations driver_;  // first in, last out: covers the whole context's life
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

}  // namespace engine
