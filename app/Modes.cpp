#include "app/Modes.h"

#include <algorithm>
#include <utility>

namespace app {
namespace {
std::vector<AppMode>& MutableModes() {
    static std::vector<AppMode> modes;
    return modes;
}
std::vector<std::pair<int, Startup>>& Startups() {
    static std::vector<std::pair<int, Startup>> startups;
    return startups;
}
}  // namespace

ModeRegistration::ModeRegistration(AppMode mode) {
    auto& modes = MutableModes();
    auto at = std::find_if(modes.begin(), modes.end(), [&](const AppMode& m) { return m.priority < mode.priority; });
    modes.insert(at, std::move(mode));
}

const std::vector<AppMode>& Modes() { return MutableModes(); }

StartupRegistration::StartupRegistration(Startup startup, int order) {
    auto& all = Startups();
    auto at = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.first > order; });
    all.insert(at, {order, std::move(startup)});
}

void RunStartups(engine::World& world, const Options& options) {
    for (auto& s : Startups()) s.second(world, options);
}

}  // namespace app
