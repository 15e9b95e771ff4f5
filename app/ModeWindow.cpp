// The desktop window: GL ES 3 rendering, the mouse as the finger and Escape as
// the back key. Without a display it draws off-screen, so --frames N
// --screenshot FILE.png writes a picture anywhere. Until the game sets up a
// scene of its own, or with --demo, the window shows the engine's demo scene.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "app/Modes.h"
#include "engine/core/Log.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/RenderSystem.h"
#ifdef RB_DEV_WINDOW
#include "app/DevWindow.h"
#include "engine/devui/DevOverlay.h"
#endif

namespace app {
namespace {

bool Screenshot(engine::RenderSystem& rs, const std::string& path) {
    if (!rs.SaveScreenshot(path)) return false;
    engine::Log::Info("window: screenshot written to {}", path);
    return true;
}

int RunWindow(const Options& o) {
    long memoryEvery = 0;
    if (o.Has("--memory-every")) {
        const std::string& v = o.extra.at("--memory-every");
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), memoryEvery);
        if (ec != std::errc() || end != v.data() + v.size() || memoryEvery <= 0) {
            std::fprintf(stderr, "repair-bench: option --memory-every: '%s' is not a number of frames (1 or more)\n",
                         v.c_str());
            return 2;
        }
    }
    long fps = 0;  // 0: the display's rate
    if (o.Has("--fps")) {
        const std::string& v = o.extra.at("--fps");
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), fps);
        if (ec != std::errc() || end != v.data() + v.size() || fps < 1 || fps > 1000) {
            std::fprintf(stderr, "repair-bench: option --fps: '%s' is not a frame rate (1 to 1000)\n", v.c_str());
            return 2;
        }
    }
    // Everything the frames use lives on the heap: in a browser RunMainLoop
    // does not return, and this function's locals are gone.
    struct Run {
        Options o;
        engine::SdlApp sdl;
#ifdef RB_DEV_WINDOW
        engine::DevOverlay overlay;
        bool panelShown = false;
#endif
        std::string screenshot;
        bool backPressed = false;  // outlives the world whose handler sets it
        std::unique_ptr<engine::World> world;
        std::unique_ptr<engine::FramePacer> pacer;
        bool fixed = false;
        std::chrono::steady_clock::time_point last;
        long frame = 0;
        bool shot = false;
        int code = 0;
    };
    auto run = std::make_shared<Run>();
    run->o = o;
    engine::SdlAppOptions so;
    if (o.size) {
        so.width = o.size->width;
        so.height = o.size->height;
    }
    so.offscreen = o.Has("--offscreen");
    if (!run->sdl.Open(so)) return 1;
    run->screenshot = o.Has("--screenshot") ? o.extra.at("--screenshot") : "";

    run->world = std::make_unique<engine::World>();
    engine::World& world = *run->world;
    engine::SdlApp& sdl = run->sdl;
    world.random.Seed(o.seed);
    sdl.SyncScreenSize(world);
    auto& rs = world.GetSystem<engine::RenderSystem>();
    if (!rs.EnableGpu()) return 1;
    rs.SetFramesPresented(sdl.PresentsFrames());
    auto& input = world.GetSystem<engine::Input>();
    sdl.onPointer = [&input](const engine::SdlPointer& p) {
        switch (p.phase) {
            case engine::SdlPointer::Phase::Down: input.QueuePointerDown(p.position); break;
            case engine::SdlPointer::Phase::Move: input.QueuePointerMove(p.position); break;
            case engine::SdlPointer::Phase::Up: input.QueuePointerUp(p.position); break;
        }
    };
    sdl.onBack = [&] { input.QueueBack(); };
    sdl.onKeyUp = [&](char key) { input.QueueKeyUp(key); };
    // Focus arrives between frames, as a phone's would.
    sdl.onFocus = [&world](bool hasFocus) { world.GetSystem<engine::Application>().NotifyFocus(hasFocus); };

    const bool demo = o.Has("--demo");
    if (!demo) RunStartups(world, o);
#ifdef RB_DEV_WINDOW
    // F1 shows the developer window while a developer switch allows it. Without one it is not
    // set up at all: its fonts and device cost the first frame several milliseconds.
    if (!demo && !DevWindowAllowed() && o.Has("--dev-window"))
        engine::Log::Warning("window: --dev-window needs a developer switch (say --dev freeSetLevelEntity=true)");
    if (!demo && DevWindowAllowed() && run->overlay.Open(sdl)) {
        run->overlay.allowed = [] { return DevWindowAllowed(); };
        run->overlay.draw = [] { DrawDevWindow(); };
        sdl.onEvent = [ov = &run->overlay](const SDL_Event& e) { return ov->HandleEvent(e); };
        if (o.Has("--dev-window")) run->overlay.SetVisible(true);
    }
#endif
    if (demo || rs.Cameras().empty()) {
        engine::DemoScene::Build(world);
        // In the demo the back key closes the window, as it would leave an app.
        input.AddHandler([r = run.get()](engine::InputEvent& e) {
            if (e.type == engine::InputEvent::Type::Back) r->backPressed = true;
        });
    }
    engine::Log::Info("window: {}x{}{}, frame time {}", world.screenWidth, world.screenHeight,
                      sdl.IsOffscreen() ? " off-screen" : "", o.frames || sdl.IsOffscreen() ? "fixed" : "real");

    // Scripted and off-screen runs step the fixed frame time so they repeat exactly.
    // So does a recorded one, so that its replay steps the same frames.
    run->fixed = o.frames.has_value() || sdl.IsOffscreen() || o.Has("--record");
    // A window on a display is paced to the display's rate; off-screen and scripted runs go flat out.
    // In a browser the page paces the frames.
    const bool paced = !sdl.IsOffscreen() && !o.frames && engine::MainLoopReturns();
    run->pacer = std::make_unique<engine::FramePacer>(
        paced ? static_cast<double>(fps ? fps : sdl.DisplayRefreshRate()) : 0.0);
    if (run->pacer->Rate() > 0) engine::Log::Info("window: paced to {} frames per second", run->pacer->Rate());
    // The screen keeps the last frame shown, so a paced window draws and swaps
    // only frames that differ from it: a still screen costs the game's update.
    rs.SetSkipUnchangedFrames(paced);
    run->last = std::chrono::steady_clock::now();

    auto frame = [memoryEvery, r = run.get()]() -> bool {
        const Options& o = r->o;
        engine::SdlApp& sdl = r->sdl;
        engine::World& world = *r->world;
        const long offscreenLimit = 600;
        if (o.frames && r->frame >= *o.frames) return false;
        if (!sdl.PollEvents() || r->backPressed) return false;
        sdl.SyncScreenSize(world);
        if (sdl.TakeNeedsRedraw()) world.GetSystem<engine::RenderSystem>().ForceRedraw();
#ifdef RB_DEV_WINDOW
        // The panel is drawn over the scene, so while it shows (and once after
        // it hides) the scene is drawn even when it did not change.
        const bool panel = r->overlay.Visible();
        if (panel || r->panelShown) world.GetSystem<engine::RenderSystem>().ForceRedraw();
        r->panelShown = panel;
#endif
        auto now = std::chrono::steady_clock::now();
        float real = std::chrono::duration<float>(now - r->last).count();
        r->last = now;
        world.Step(r->fixed ? o.frameTime : std::min(real, 0.1f));
#ifdef RB_DEV_WINDOW
        r->overlay.Render();
#endif
        long frame = ++r->frame;
        if (memoryEvery > 0 && (frame == 1 || frame % memoryEvery == 0))
            engine::Log::Info("window: frame {}, resident {:.1f} MB", frame, ResidentMb());
        bool lastFrame = (o.frames && frame == *o.frames) || (!o.frames && sdl.IsOffscreen() && frame >= offscreenLimit);
        // Read before the swap: afterwards the back buffer's contents are undefined.
        if (lastFrame && !r->screenshot.empty()) {
            if (!Screenshot(world.GetSystem<engine::RenderSystem>(), r->screenshot)) {
                r->code = 1;
                return false;
            }
            r->shot = true;
        }
        if (world.GetSystem<engine::RenderSystem>().DrewThisFrame()) sdl.SwapBuffers();
        r->pacer->EndFrame();
        if (engine::Application::QuitRequested(world)) {
            engine::Log::Info("window: the game quit");
            return false;
        }
        if (!o.frames && sdl.IsOffscreen() && frame >= offscreenLimit) {
            engine::Log::Info("window: off-screen without --frames stops after {} frames", offscreenLimit);
            return false;
        }
        return true;
    };
    auto finish = [run]() -> int {
        if (run->code != 0) return run->code;
        if (!run->screenshot.empty() && !run->shot) {
            // Closed by the player (or no frames asked for): draw the scene once more for the picture.
            auto& rs = run->world->GetSystem<engine::RenderSystem>();
            rs.RenderFrame();
            if (!Screenshot(rs, run->screenshot)) return 1;
        }
        engine::Log::Info("window: done after {} frames, {} drawn", run->frame,
                          run->world->GetSystem<engine::RenderSystem>().FramesDrawn());
        // However the run ended (window closed, quit dialog, frame count), the app quits now.
        run->world->GetSystem<engine::Application>().NotifyQuitting();
#ifdef RB_DEV_WINDOW
        run->overlay.Close();
#endif
        // The world goes first, while the context is current, so its GPU objects are freed in order.
        run->world.reset();
        return 0;
    };
    return engine::RunMainLoop(std::move(frame), std::move(finish));
}

const ModeRegistration kWindow{{
    .name = "window",
    .priority = 10,
    .options = {{"--screenshot", "FILE", "write the last frame as a PNG (off-screen when there is no display)"},
                {"--offscreen", "", "draw off-screen even when a display is there"},
                {"--demo", "", "show the engine's demo scene instead of the game"},
                {"--memory-every", "N", "log resident memory every N frames (Linux)"},
                {"--fps", "N", "frame cap of the window (default: the display's refresh rate, else 60)"},
                {"--dev-window", "", "open the developer window (F1) at start; needs a developer switch"}},
    .selects = [](const Options& o) { return !o.headless; },
    .run = RunWindow,
}};

}  // namespace
}  // namespace app
