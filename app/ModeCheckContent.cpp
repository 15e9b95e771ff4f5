// --check-content DIR: loads every prefab and screen under DIR (following the
// resources and nested prefabs they name) and every catalogue table (with the
// model paths they name), and prints one line per problem as
// "FILE: PLACE: message"; exit code 1 when there is any.
#include <cstdio>
#include <utility>
#include <vector>

#include "app/ContentTypes.h"
#include "app/Modes.h"
#include "engine/core/Log.h"
#include "engine/prefab/ContentCheck.h"
#include "engine/prefab/Prefab.h"
#include "game/data/ContentCheck.h"
#include "game/flow/ApplianceModelCheck.h"
#include "game/flow/DisplayOnlyPartCheck.h"

namespace app {
namespace {

void AddTableCheck() {
    engine::ContentCheck::Add("tables", [] {
        game::ContentCheckOptions options;
        options.modelExists = [](std::string_view path) { return engine::Prefab::TryLoad(path, nullptr) != nullptr; };
        std::vector<game::TableProblem> problems = game::CheckTables(options);
        for (game::TableProblem& p : game::CheckDisplayOnlyParts()) problems.push_back(std::move(p));
        for (game::TableProblem& p : game::CheckApplianceModels()) problems.push_back(std::move(p));
        for (const game::TableProblem& p : problems) {
            std::string place;
            if (p.line > 0) place = "row " + std::to_string(p.line);
            if (!p.column.empty()) place += (place.empty() ? "column " : ", column ") + p.column;
            engine::ContentProblems::Report(p.file, place, p.message);
        }
    });
}

int RunCheckContent(const Options& o) {
    std::string dir = o.extra.at("--check-content");
    if (dir.empty()) dir = o.contentDir;
    RegisterContentTypes();
    AddTableCheck();
    std::vector<engine::ContentProblem> problems;
    {
        // Loaders also log what they report; print each problem once, placed.
        engine::LogCapture quiet;
        problems = engine::ContentCheck::Run(dir);
    }
    for (auto& p : problems) std::printf("%s\n", p.Line().c_str());
    std::fprintf(stderr, "check-content %s: %zu problem(s)\n", dir.c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}

const ModeRegistration kCheckContent{{
    .name = "check-content",
    .priority = 100,
    .options = {{"--check-content", "DIR", "check every table, prefab and screen under DIR and exit"}},
    .selects = [](const Options& o) { return o.Has("--check-content"); },
    .run = RunCheckContent,
    .usesContent = false,  // checks DIR, wherever it is run from
}};

}  // namespace
}  // namespace app
