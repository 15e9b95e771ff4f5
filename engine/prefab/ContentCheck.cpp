/*
 * Checks a content folder by loading the prefabs found in it and then calling the registered
 * checks, collecting what they report through ContentProblemCapture. Run switches the content root
 * first, lists the files, sorts them so the result does not depend on directory order, and loads
 * them one by one. Checks added earlier stay in a static list and run after the prefabs, in the
 * order they were first added.
 */
#include "engine/prefab/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefab/Prefab.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {
std::vector<std::pair<std::string, ContentCheck::Check>>& Checks() {
    static std::vector<std::pair<std::string, ContentCheck::Check>> c;
    return c;
}
}  // namespace

void ContentCheck::Add(std::string name, Check check) {
    auto& checks = Checks();
    for (auto& [n, c] : checks)
        if (n == name) {
            c = std::move(check);
            return;
        }
    checks.emplace_back(std::move(name), std::move(check));
}

std::vector<ContentProblem> ContentCheck::Run(const std::string& dir) {
    namespace fs = std::filesystem;
    ContentProblemCapture capture;
    Resources::SetContentRoot(dir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        ContentProblems::Report(dir, "/", "not a folder");
        return capture.Problems();
    }
    std::vector<std::string> prefabs;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = it->path().lexically_relative(dir);
        // Dropping the extension gives the path form TryLoad takes: "Props/Door.json" under dir
        // becomes "Props/Door".
        rel.replace_extension();
        prefabs.push_back(rel.generic_string());
    }
    // Files listed before the error are still checked below.
    if (ec) ContentProblems::Report(dir, "/", "cannot list the folder: " + ec.message());
    std::sort(prefabs.begin(), prefabs.end());
    for (const std::string& path : prefabs) {
        std::string error;
        // Cached, so a prefab nested in others is parsed, and its problems reported, once.
        if (!Prefab::TryLoad(path, &error)) {
            // A malformed file has reported its own problem; anything else is said here.
            std::string file = (fs::path(dir) / (path + ".json")).string();
            bool reported = std::any_of(capture.Problems().begin(), capture.Problems().end(),
                                        [&](const ContentProblem& p) { return p.file == file; });
            if (!reported) ContentProblems::Report(file, "/", error);
        }
    }
    // Grouped by file; nested prefabs report while their includer is being read.
    std::vector<ContentProblem> out = capture.Problems();
    // A stable sort keeps the problems of one file in the order they were reported.
    std::stable_sort(out.begin(), out.end(), [](const ContentProblem& a, const ContentProblem& b) { return a.file < b.file; });
    // The prefab problems are already copied to out; clearing here keeps them from being appended
    // a second time with the problems of the added checks.
    capture.Clear();
    for (auto& [name, check] : Checks()) check();
    out.insert(out.end(), capture.Problems().begin(), capture.Problems().end());
    return out;
}

}  // namespace engine
