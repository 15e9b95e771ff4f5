#include "engine/platform/MainLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/ProcessState.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void OneFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    int code = loop->finish();
    delete loop;
    ProcessState::ResetAll();
    emscripten_force_exit(code);
}

}  // namespace

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // 0 frames per second: the browser's animation frames, paced to the display.
    emscripten_set_main_loop_arg(OneFrame, loop, 0, 1);
    return 0;  // not reached: the call above hands the thread to the browser
}

bool MainLoopReturns() { return false; }

#else

int RunMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

bool MainLoopReturns() { return true; }

#endif

}  // namespace engine
