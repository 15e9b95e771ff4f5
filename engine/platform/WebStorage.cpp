#include "engine/platform/WebStorage.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void CopyQueue::Request() {
    if (!start_) return;
    if (running_) {
        again_ = true;
        return;
    }
    Start();
}

void CopyQueue::Start() {
    running_ = true;
    again_ = false;
    start_();
}

void CopyQueue::CopyEnded(bool ok) {
    if (!running_) return;
    running_ = false;
    if (ok) {
        if (failing_) Log::Info("saved data: copying to the browser's storage works again");
        failing_ = false;
        ++copies_;
    } else {
        // Said once for a run of failures; every later change copies the whole folder again.
        if (!failing_) Log::Error("saved data: could not copy to the browser's storage; the next change tries again");
        failing_ = true;
        ++failures_;
    }
    if (again_) Start();
}

namespace {

#ifdef __EMSCRIPTEN__
void StartBrowserCopy() {
    // IndexedDB works asynchronously; the page calls back when it is done.
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.error("saved data: " + err);
            _rb_web_storage_copy_ended(err ? 0 : 1);
        });
    });
}
#else
constexpr void (*StartBrowserCopy)() = nullptr;
#endif

struct State {
    CopyQueue queue{StartBrowserCopy};
};
State& Get() { return ProcessState::Of<State>("WebStorage"); }

}  // namespace

void WebStorage::Persist() { Get().queue.Request(); }
CopyQueue& WebStorage::Queue() { return Get().queue; }

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" {
EMSCRIPTEN_KEEPALIVE void rb_web_storage_copy_ended(int ok) { engine::WebStorage::Queue().CopyEnded(ok != 0); }
// For a script waiting until the saved data is in the browser (the browser test).
EMSCRIPTEN_KEEPALIVE int rb_web_storage_idle() { return engine::WebStorage::Queue().Idle() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int rb_web_storage_copies() { return engine::WebStorage::Queue().Copies(); }
}
#endif
