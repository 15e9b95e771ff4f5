// --check-content DIR: checks every catalogue table under DIR and prints one
// line per problem as "FILE: PLACE: message"; exit code 1 when there is any.
// Every model path the tables name must load as a prefab; problems inside the
// prefabs so loaded are printed too.
#include <cstdio>

#include "app/Modes.h"
#include "engine/core/Log.h"
#include "engine/prefab/Prefab.h"
#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentCheck.h"

namespace app {
namespace {

int RunCheckTables(const Options& o) {
    std::string dir = o.extra.at("--check-content");
    if (dir.empty()) dir = o.contentDir;
    engine::Resources::SetContentRoot(dir);
    game::ContentCheckOptions options;
    options.modelExists = [](std::string_view path) {
        std::string error;
        return engine::Prefab::TryLoad(path, &error) != nullptr;
    };
    std::vector<game::TableProblem> problems;
    engine::ContentProblemCapture prefabProblems;
    {
        // The reader's own warnings repeat the problems; print each once, placed.
        engine::LogCapture quiet;
        problems = game::CheckTables(options);
    }
    for (auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    for (auto& line : prefabProblems.Lines()) std::printf("%s\n", line.c_str());
    size_t count = problems.size() + prefabProblems.Problems().size();
    std::fprintf(stderr, "check-content %s: %zu problem(s) in the tables and the models they name\n", dir.c_str(), count);
    return count == 0 ? 0 : 1;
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
