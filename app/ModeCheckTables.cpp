// --check-content DIR: checks every catalogue table under DIR and prints one
// line per problem as "FILE: PLACE: message"; exit code 1 when there is any.
// Prefabs and screens join this check when the prefab loader provides them.
#include <cstdio>

#include "app/Modes.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentCheck.h"

namespace app {
namespace {

int RunCheckTables(const Options& o) {
    std::string dir = o.extra.at("--check-content");
    if (dir.empty()) dir = o.contentDir;
    engine::Resources::SetContentRoot(dir);
    std::vector<game::TableProblem> problems;
    {
        // The reader's own warnings repeat the problems; print each once, placed.
        engine::LogCapture quiet;
        problems = game::CheckTables();
    }
    for (auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    std::fprintf(stderr, "check-content %s: %zu problem(s) in the tables\n", dir.c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}

const ModeRegistration kCheckTables{{
    .name = "check-content",
    .priority = 100,
    .options = {{"--check-content", "DIR", "check every table under DIR (default: the content folder) and exit"}},
    .selects = [](const Options& o) { return o.Has("--check-content"); },
    .run = RunCheckTables,
}};

}  // namespace
}  // namespace app
