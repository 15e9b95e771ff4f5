/*
 * Keeps the run modes and the game's startup callbacks in two process-wide lists, filled by
 * registration objects. Both are sorted on insertion, so readers just walk them front to back.
 */
#include "app/Modes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace app {
namespace {
std::vector<AppMode>& MutableModes() {
    // Built on first use, so a static registration in another source file may run before this
    // file's own statics.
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
    // Stops at the first strictly lower priority, so equal ones keep registration order: 10 added
    // to {20, 10, 0} lands third.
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

double ResidentMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1.0;
    long total = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &total, &resident);
    std::fclose(f);
    if (read != 2) return -1.0;
    // statm counts pages: 25600 pages of 4096 bytes give 100 MB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace app
