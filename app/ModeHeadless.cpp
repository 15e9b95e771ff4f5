// The headless loop: fixed frame time, no window. Also what runs without
// --headless until a renderer exists.
#include <chrono>
#include <cstdio>
#include <csignal>
#include <thread>

#include "app/Modes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessApp.h"

namespace app {
namespace {

// A signal handler may do very little, so it only sets this flag, of the type the standard allows
// for it, and the loop looks at it between frames.
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }

int RunHeadless(const Options& o) {
    // The headless loop draws nothing: the window's options would be dropped without a word.
    for (const char* windowOnly : {"--screenshot", "--offscreen", "--demo"})
        if (o.Has(windowOnly)) {
            std::fprintf(stderr,
                         "repair-bench: option %s needs the window, which --headless leaves out; drop --headless "
                         "(without a display the window draws off-screen)\n",
                         windowOnly);
            return 2;
        }
    if (!o.headless) engine::Log::Warning("no renderer exists yet: running the headless loop instead of a window");
    engine::HeadlessApp::Options ho;
    if (o.size) {
        ho.width = o.size->width;
        ho.height = o.size->height;
    }
    ho.frameTime = o.frameTime;
    ho.seed = o.seed;
    engine::audio::AudioDevice::UseSilentDevice();
    engine::HeadlessApp app(ho);
    engine::Log::Info("headless: screen {}x{}, frame time {:.4f} s, seed {}, content {}", ho.width, ho.height,
                      app.FrameTime(), ho.seed, o.contentDir);
    RunStartups(app.GetWorld(), o);

    // Cleared before the handlers are installed, so a signal they catch cannot be wiped out.
    g_quit = 0;
    auto previousInt = std::signal(SIGINT, OnSignal);
    auto previousTerm = std::signal(SIGTERM, OnSignal);
    // Without --frames the loop keeps real time, so it neither spins nor races.
    const bool paced = !o.frames;
    const auto frame = std::chrono::duration<double>(app.FrameTime());
    // Each deadline is the previous one plus a frame, not the current time plus a frame, so small
    // delays do not add up. After a slow frame the deadline has passed and the sleep returns at
    // once.
    auto next = std::chrono::steady_clock::now();
    // A frame time of 1/60 s gives 60. Above 2 s the rounding would give 0, and the max keeps the
    // remainder below from dividing by it.
    const long perSecond = std::max(1L, std::lround(1.0 / app.FrameTime()));
    // With a frame count of 0 the body never runs.
    while (!g_quit && !app.QuitRequested() && (!o.frames || app.FramesRun() < *o.frames)) {
        app.StepFrames(1);
        long n = app.FramesRun();
        // Reports the first frame and then about once per second of game time; the other frames go
        // to the debug log.
        if (n == 1 || n % perSecond == 0)
            engine::Log::Info("headless: frame {}, {:.2f} s, {} objects", n, app.GetWorld().time.time,
                              app.GetWorld().ObjectCount());
        else
            engine::Log::Debug("headless: frame {}", n);
        if (paced) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next);
        }
    }
    // Put back before the shutdown work, so a further signal gets its earlier handling.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    // A signal takes precedence over a quit request when both happened.
    const char* end = g_quit ? "stopped" : app.QuitRequested() ? "quit" : "done";
    engine::Log::Info("headless: {} after {} frames ({:.2f} s of game time)", end,
                      app.FramesRun(), app.GetWorld().time.time);
    // Sent while the world still exists, since `app` is destroyed on return.
    app.GetWorld().GetSystem<engine::Application>().NotifyQuitting();
    return 0;
}

// The fallback: it accepts any options, so its priority must stay below that of the other modes.
const ModeRegistration kHeadless{{
    .name = "headless",
    .priority = 0,
    .options = {},
    .selects = [](const Options&) { return true; },
    .run = RunHeadless,
}};

}  // namespace
}  // namespace app
