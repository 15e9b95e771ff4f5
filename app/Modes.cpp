#include "app/Modes.h"

#include <algorithm>

namespace app {
namespace {
std::vector<AppMode>& MutableModes() {
    static std::vector<AppMode> modes;
    return modes;
}
std::vector<Startup>& Startups() {
    static std::vector<Startup> startups;
    return startups;
}
}  // namespace

ModeRegistration::ModeRegistration(AppMode mode) {
    auto& modes = MutableModes();
    auto at = std::find_if(modes.begin(), modes.end(), [&](const AppMode& m) { return m.priority < mode.priority; });
    modes.insert(at, std::move(mode));
}

const std::vector<AppMode>& Modes() { return MutableModes(); }

StartupRegistration::StartupRegistration(Startup startup) { Startups().push_back(std::move(startup)); }

void RunStartups(engine::World& world, const Options& options) {
    for (auto& s : Startups()) s(world, options);
}

}  // namespace app
