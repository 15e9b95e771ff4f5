#pragma once
// Run modes of repair-bench. Each mode lives in its own app/Mode*.cpp file and
// registers itself with a static ModeRegistration, so a new mode (a desktop
// window, --check-content DIR, --dump PREFAB, --screenshot FILE) is one new file.
// The chosen mode is the highest-priority one whose `selects` accepts the options.
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/core/World.h"

namespace app {

struct AppMode {
    std::string name;
    int priority = 0;
    std::vector<OptionDef> options;  // options this mode adds to the command line
    std::function<bool(const Options&)> selects;
    std::function<int(const Options&)> run;  // the process exit code
    // The mode reads the --content folder (which must then exist); false for
    // modes that name their own folder (--check-content DIR).
    bool usesContent = true;
};

struct ModeRegistration {
    explicit ModeRegistration(AppMode mode);
};
const std::vector<AppMode>& Modes();

// Code that sets up the game in a fresh world (first screen, managers). Every
// mode that runs the game calls RunStartups once its world exists. Lower order
// runs first (a recording notes the saved state before the game touches it);
// equal orders run as registered.
using Startup = std::function<void(engine::World&, const Options&)>;
struct StartupRegistration {
    explicit StartupRegistration(Startup startup, int order = 0);
};
void RunStartups(engine::World& world, const Options& options);

// Resident memory in megabytes, from /proc (Linux); negative where there is none.
double ResidentMb();

}  // namespace app
