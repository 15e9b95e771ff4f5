// Developer switches from the command line (--dev NAME=VALUE, repeatable) and
// from the switch file of the data folder (dev-switches.txt, one NAME=VALUE a
// line). A bad name or value stops the program before any mode runs.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Modes.h"
#include "engine/store/SettingsStore.h"
#include "game/devtools/DevSwitchText.h"
#include "game/devtools/TestController.h"

namespace app {
namespace {

std::vector<std::string> Assignments(const Options& o) {
    auto it = o.repeated.find("--dev");
    return it == o.repeated.end() ? std::vector<std::string>{} : it->second;
}

std::string SwitchFile() { return game::DevSwitchText::FilePath(engine::SettingsStore::DataDir()); }

bool Check(const Options& o, std::string& error) { return game::DevSwitchText::Check(SwitchFile(), Assignments(o), error); }

const StartupRegistration kDevStartup{[](engine::World&, const Options& o) {
    game::TestController::SetStart(SwitchFile(), Assignments(o));
}};

const ModeRegistration kDevOptions{{
    .name = "dev-options",
    .priority = 1001,
    .options = {{"--dev", "NAME=VALUE",
                 "set a developer switch (repeatable; also one a line in DATA_DIR/dev-switches.txt)"}},
    .selects =
        [](const Options& o) {
            // Content checks and dumps do not run the game.
            if (o.Has("--check-content") || o.Has("--dump") || o.help) return false;
            std::string error;
            return !Check(o, error);
        },
    .run =
        [](const Options& o) {
            std::string error;
            Check(o, error);
            std::fprintf(stderr, "repair-bench: %s\nRun 'repair-bench --help' for the options.\n", error.c_str());
            return 2;
        },
}};

}  // namespace
}  // namespace app
