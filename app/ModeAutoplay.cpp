// --autoplay N: the play bot (game/bot) plays N level parts from the saved
// position with touches, through the success screens and the chain. With
// --headless it runs the headless loop; without, it plays in the window (off
// the screen when there is no display), paced to the display so it can be
// watched. Frames step the fixed frame time either way, so a run repeats.
// Exit 0 when every level part finished, 1 with the bot's error otherwise.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/Modes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/RenderSystem.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/FrameDriver.h"
#include "game/bot/Recording.h"

namespace app {
namespace {

// Reads the whole option value as a number. "12x" fails because parsing stops before the end, an
// empty value because there are no digits, and a number too big for long through `ec`. `error` is
// written only on failure. The option must have been given, since `at` throws for a missing key.
std::optional<long> Count(const Options& o, const char* name, long least, std::string& error) {
    const std::string& v = o.extra.at(name);
    long n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n < least) {
        error = std::string("option ") + name + ": '" + v + "' is not a whole number of " + std::to_string(least) +
                " or more";
        return std::nullopt;
    }
    return n;
}

// The window's frames: events polled, the world stepped at the fixed frame
// time, the picture shown, paced to the display when there is one.
class WindowFrames : public game::FrameDriver {
public:
    // Keeps references only, so the window and the world must outlive the stepping.
    WindowFrames(engine::SdlApp& sdl, engine::World& world, float frameTime, double rate)
        : sdl_(sdl), world_(world), frameTime_(frameTime), pacer_(rate) {}
    engine::World& GetWorld() override { return world_; }
    long FramesRun() const override { return frames_; }
    // A closed window is remembered for good, while a quit request is asked of the world each
    // time.
    bool Stopped() const override { return closed_ || engine::Application::QuitRequested(world_); }
    // May run fewer than `n` frames, or none once stopped, so a caller must look at Stopped or
    // FramesRun and not assume that all were run.
    void StepFrames(int n) override {
        for (int i = 0; i < n && !Stopped(); ++i) {
            // Polled before the step, so a frame in which the window closes is neither run nor
            // counted.
            if (!sdl_.PollEvents()) {
                closed_ = true;
                engine::Log::Info("autoplay: the window was closed");
                break;
            }
            // The size is passed on before the step, so the frame's game code already works with a
            // resized window.
            sdl_.SyncScreenSize(world_);
            // The world gets the fixed time however long the frame really took; pacing changes how
            // fast the run is watched, not what happens in it.
            world_.Step(frameTime_);
            ++frames_;
            sdl_.SwapBuffers();
            pacer_.EndFrame();
        }
    }
    double Rate() const { return pacer_.Rate(); }

private:
    engine::SdlApp& sdl_;
    engine::World& world_;
    float frameTime_;
    engine::FramePacer pacer_;
    long frames_ = 0;
    bool closed_ = false;
};

// Both the headless and the window run end up here and differ only in the FrameDriver they pass.
// Returns the exit code, 0 or 1.
int Play(game::FrameDriver& frames, const game::AutoPlaySettings& settings) {
    game::AutoPlayer bot(frames, settings);
    engine::World& world = frames.GetWorld();
    // Looked up once and possibly null, so startups have to run before Play for a recorder they
    // add to be found.
    auto* recorder = world.FindSystem<game::InputRecorder>();
    bot.onPlace = [recorder](int id) {
        if (recorder) recorder->NotePlacement(id);
    };
    // Captures locals by reference, which holds because Run is called within this function.
    bot.onLevelPart = [&](int played, int id) {
        engine::Log::Info("autoplay: {} of {} level parts (last {}), frame {}, resident {:.1f} MB", played,
                          settings.levelParts, id, frames.FramesRun(), ResidentMb());
    };
    engine::Log::Info("autoplay: {} level parts, resident {:.1f} MB at the start", settings.levelParts, ResidentMb());
    const game::AutoPlayResult r = bot.Run();
    // Comes before the result is looked at, so the recorder is finished for a failed run as well.
    if (recorder) recorder->Finish();
    if (!r.ok) {
        std::fprintf(stderr, "repair-bench: autoplay stopped after %d of %d level parts: %s\n", r.played,
                     settings.levelParts, r.error.c_str());
        return 1;
    }
    engine::Log::Info("autoplay: done: {} level parts in {} frames, resident {:.1f} MB", r.played, frames.FramesRun(),
                      ResidentMb());
    std::printf("autoplay: %d level parts played in %ld frames\n", r.played, frames.FramesRun());
    std::printf("autoplay: holding %s\n", game::HoldingsText().c_str());
    return 0;
}

// Checks every option before a window or world is made. Returns 2 for options that cannot be used,
// and 1 when the window, the GPU, the bot or the screenshot fails.
int RunAutoplay(const Options& o) {
    std::string error;
    game::AutoPlaySettings settings;
    auto n = Count(o, "--autoplay", 1, error);
    if (!n) {
        std::fprintf(stderr, "repair-bench: %s\n", error.c_str());
        return 2;
    }
    settings.levelParts = static_cast<int>(*n);
    if (o.Has("--autoplay-appliance")) {
        auto id = Count(o, "--autoplay-appliance", 1, error);
        if (!id) {
            std::fprintf(stderr, "repair-bench: %s\n", error.c_str());
            return 2;
        }
        settings.applianceID = static_cast<int>(*id);
    }
    if (o.Has("--autoplay-limit")) {
        auto limit = Count(o, "--autoplay-limit", 1, error);
        if (!limit) {
            std::fprintf(stderr, "repair-bench: %s\n", error.c_str());
            return 2;
        }
        settings.partFrameLimit = *limit;
    }
    // --demo is refused in either form, --screenshot only together with --headless. With both
    // present the message names --demo.
    if (o.Has("--demo") || (o.headless && o.Has("--screenshot"))) {
        std::fprintf(stderr, "repair-bench: --autoplay does not go with %s\n",
                     o.Has("--demo") ? "--demo" : "--screenshot and --headless (the headless loop draws nothing)");
        return 2;
    }

    if (o.headless) {
        engine::HeadlessApp::Options ho;
        if (o.size) {
            ho.width = o.size->width;
            ho.height = o.size->height;
        }
        ho.frameTime = o.frameTime;
        ho.seed = o.seed;
        // Chosen before the app is built, so its world never starts on a real device.
        engine::audio::AudioDevice::UseSilentDevice();  // nobody listens to a headless run
        engine::HeadlessApp app(ho);
        engine::Log::Info("autoplay: headless, screen {}x{}, seed {}", ho.width, ho.height, ho.seed);
        RunStartups(app.GetWorld(), o);
        game::HeadlessFrames frames(app);
        return Play(frames, settings);
    }

    // Declared outside the block below so that the window outlives the world.
    engine::SdlApp sdl;
    engine::SdlAppOptions so;
    if (o.size) {
        so.width = o.size->width;
        so.height = o.size->height;
    }
    so.offscreen = o.Has("--offscreen");
    if (!sdl.Open(so)) return 1;
    int code = 0;
    {
        // Held by pointer so that it can be freed at a chosen point. On the early return below it
        // still goes before `sdl`, as locals are destroyed in reverse order.
        auto world = std::make_unique<engine::World>();
        // Seeded before the startups run, so random numbers they draw repeat as well.
        world->random.Seed(o.seed);
        sdl.SyncScreenSize(*world);
        auto& rs = world->GetSystem<engine::RenderSystem>();
        if (!rs.EnableGpu()) return 1;
        rs.SetFramesPresented(sdl.PresentsFrames());
        long fps = 0;
        // When no number can be read, `fps` stays 0 and the display's refresh rate is used below.
        if (o.Has("--fps")) std::from_chars(o.extra.at("--fps").data(), o.extra.at("--fps").data() + o.extra.at("--fps").size(), fps);
        // Off-screen the rate is 0 whatever --fps says; otherwise a positive --fps wins over the
        // display's own rate.
        const double rate = sdl.IsOffscreen() ? 0.0 : static_cast<double>(fps > 0 ? fps : sdl.DisplayRefreshRate());
        RunStartups(*world, o);
        // This object is still alive when the world is reset below, which holds because it does
        // not use its references after Play returns.
        WindowFrames frames(sdl, *world, o.frameTime, rate);
        engine::Log::Info("autoplay: window {}x{}{}{}", world->screenWidth, world->screenHeight,
                          sdl.IsOffscreen() ? " off-screen" : "",
                          rate > 0 ? ", paced to " + std::to_string(static_cast<int>(rate)) + " frames per second" : "");
        code = Play(frames, settings);
        // --screenshot FILE: where the bot left the game.
        if (o.Has("--screenshot")) {
            // Draws again without another world step, so the picture shows the state the bot left,
            // also after a failed run. A failed save turns an exit code of 0 into 1.
            rs.RenderFrame();
            if (!rs.SaveScreenshot(o.extra.at("--screenshot"))) {
                code = 1;
            } else {
                engine::Log::Info("autoplay: screenshot written to {}", o.extra.at("--screenshot"));
            }
        }
        // The world goes first, while the context is current, so its GPU objects are freed in order.
        world.reset();
    }
    return code;
}

// The priority has to stay above that of the headless mode, which accepts any options.
const ModeRegistration kAutoplay{{
    .name = "autoplay",
    .priority = 20,
    .options = {{"--autoplay", "N", "the play bot plays N level parts from the saved position (window; --headless without)"},
                {"--autoplay-appliance", "ID", "with --autoplay: start at this appliance's first level part"},
                {"--autoplay-limit", "FRAMES", "with --autoplay: frames a level part may take (default 20000)"}},
    .selects = [](const Options& o) { return o.Has("--autoplay"); },
    .run = RunAutoplay,
}};

}  // namespace
}  // namespace app
