// --replay FILE: a recorded run played again headless, from the saved state it
// started with (in a fresh folder, so the player's own saves are left alone),
// with its seed, frame time, screen and game options; ends by comparing the
// saved state with the recorded run's. Exit 0 when they match, 1 when the
// replay diverges (the message names the frame), 2 for a bad recording.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Modes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/store/SettingsStore.h"
#include "game/bot/FrameDriver.h"
#include "game/bot/Recording.h"
#include "game/devtools/DevSwitchText.h"

namespace app {
namespace {

int RunReplay(const Options& o) {
    std::string error;
    auto rec = game::Recording::Read(o.extra.at("--replay"), error);
    if (!rec) {
        std::fprintf(stderr, "repair-bench: %s\n", error.c_str());
        return 2;
    }
    std::vector<OptionDef> modeOptions;
    for (const AppMode& m : Modes()) modeOptions.insert(modeOptions.end(), m.options.begin(), m.options.end());
    std::vector<const char*> argv{"repair-bench"};
    for (const std::string& a : rec->args) argv.push_back(a.c_str());
    auto replayed = ParseOptions(static_cast<int>(argv.size()), argv.data(), modeOptions, error);
    if (!replayed) {
        std::fprintf(stderr, "repair-bench: %s: the recorded options: %s\n", o.extra.at("--replay").c_str(),
                     error.c_str());
        return 2;
    }
    replayed->contentDir = o.contentDir;
    replayed->headless = true;
    replayed->seed = rec->seed;
    replayed->frameTime = rec->frameTime;

    // A fresh data folder holding the recorded start.
    std::string pattern = (std::filesystem::temp_directory_path() / "rb-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "repair-bench: cannot make a folder for the replay's saved state\n");
        return 1;
    }
    const std::string dir = pattern;
    setenv("RB_DATA_DIR", dir.c_str(), 1);
    engine::SettingsStore::ResetDefault();
    {
        engine::SettingsStore& store = engine::SettingsStore::Default();
        engine::SettingsStore::Batch batch(store);
        for (const auto& [key, value] : rec->saved) {
            if (value.rfind("i:", 0) == 0)
                store.SetInt(key, std::atoi(value.c_str() + 2));
            else
                store.SetString(key, value.substr(2));
        }
    }
    if (rec->devSwitches) std::ofstream(game::DevSwitchText::FilePath(dir)) << *rec->devSwitches;

    int code = 0;
    {
        engine::HeadlessApp::Options ho;
        ho.width = rec->width;
        ho.height = rec->height;
        ho.frameTime = rec->frameTime;
        ho.seed = rec->seed;
        engine::audio::AudioDevice::UseSilentDevice();  // nobody listens to a headless run
        engine::HeadlessApp app(ho);
        app.GetWorld().GetSystem<game::InputRecorder>().Watch();
        RunStartups(app.GetWorld(), *replayed);
        engine::Log::Info("replay: {} frames, {} events, screen {}x{}, seed {}", rec->frames, rec->events.size(),
                          rec->width, rec->height, rec->seed);
        game::HeadlessFrames frames(app);
        const std::string diverged = game::Replay(*rec, frames);
        if (diverged.empty()) {
            engine::Log::Info("replay: the saved state after {} frames equals the recorded run's ({})", rec->frames,
                              rec->finalDigest);
            std::printf("replay: matched the recorded run after %ld frames\n", rec->frames);
        } else {
            std::fprintf(stderr, "repair-bench: %s: %s\n", o.extra.at("--replay").c_str(), diverged.c_str());
            code = 1;
        }
    }
    engine::SettingsStore::ResetDefault();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return code;
}

const ModeRegistration kReplay{{
    .name = "replay",
    .priority = 30,
    .options = {{"--replay", "FILE",
                 "replay a --record FILE headless and check the saved state ends as the recorded run's"}},
    .selects = [](const Options& o) { return o.Has("--replay"); },
    .run = RunReplay,
}};

}  // namespace
}  // namespace app
