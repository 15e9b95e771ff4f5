// --record FILE: every input event of the run with its frame, for --replay
// (game/bot/Recording.h). Works in every mode that runs the game: the window
// (whose frames then step the fixed frame time), headless and --autoplay.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Modes.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/bot/Recording.h"
#include "game/devtools/DevSwitchText.h"

namespace app {
namespace {

// The options that shape the game, which a replay must run with too.
std::vector<std::string> GameArgs(const Options& o) {
    std::vector<std::string> args;
    std::string platform = "none";
    if (const char* env = std::getenv("RB_PLATFORM"); env && *env) platform = env;
    if (o.Has("--platform")) platform = o.extra.at("--platform");
    args = {"--platform", platform};
    for (const auto& [name, values] : o.repeated) {
        const bool keep = name.rfind("--sim-", 0) == 0 || name == "--gpu-memory" || name == "--dev";
        if (!keep) continue;
        for (const std::string& v : values) {
            args.push_back(name);
            if (!v.empty() || name == "--dev") args.push_back(v);
        }
    }
    return args;
}

// Before every other start-up: the saved state as the run found it.
const StartupRegistration kRecordStartup{
    [](engine::World& world, const Options& o) {
        if (!o.Has("--record")) return;
        game::Recording header;
        header.seed = o.seed;
        header.frameTime = o.frameTime;
        header.width = world.screenWidth;
        header.height = world.screenHeight;
        header.args = GameArgs(o);
        header.saved = engine::SettingsStore::Default().Entries();
        const std::string switches = game::DevSwitchText::FilePath(engine::SettingsStore::DataDir());
        if (std::ifstream in(switches); in) {
            std::ostringstream text;
            text << in.rdbuf();
            header.devSwitches = text.str();
        }
        world.GetSystem<game::InputRecorder>().Start(header, o.extra.at("--record"));
    },
    -100};

const ModeRegistration kRecordOptions{{
    .name = "record-options",
    .priority = 1002,
    .options = {{"--record", "FILE", "write every input event with its frame to FILE, for --replay"}},
    .selects = [](const Options& o) { return o.Has("--record") && (o.extra.at("--record").empty() || o.Has("--replay")); },
    .run =
        [](const Options& o) {
            std::fprintf(stderr, "repair-bench: %s\n",
                         o.Has("--replay") ? "--record and --replay do not go together"
                                           : "option --record needs a file");
            return 2;
        },
}};

}  // namespace
}  // namespace app
