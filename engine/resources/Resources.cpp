#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::string& Root() {
    static std::string root = [] {
        const char* env = std::getenv("RB_CONTENT_DIR");
        return std::string(env && *env ? env : "content");
    }();
    return root;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Resource paths are relative and stay inside the content root.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    for (auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}
}  // namespace

static std::vector<std::string>& Generated() {
    static std::vector<std::string> roots = [] {
        std::vector<std::string> r;
        if (const char* env = std::getenv("RB_GENERATED_DIR"); env && *env) r.emplace_back(env);
#ifdef RB_GENERATED_CONTENT_DIR
        r.emplace_back(RB_GENERATED_CONTENT_DIR);
#endif
        return r;
    }();
    return roots;
}

void Resources::SetContentRoot(std::string dir) { Root() = std::move(dir); }
void Resources::AddGeneratedRoot(std::string dir) { Generated().push_back(std::move(dir)); }
const std::vector<std::string>& Resources::GeneratedRoots() { return Generated(); }
const std::string& Resources::ContentRoot() { return Root(); }

std::optional<std::string> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    if (!IsSafeRelative(path)) return std::nullopt;
    std::vector<std::string> roots{Root()};
    roots.insert(roots.end(), Generated().begin(), Generated().end());
    for (const std::string& root : roots) {
        std::filesystem::path base = std::filesystem::path(root) / std::string(path);
        std::error_code ec;
        if (std::filesystem::is_regular_file(base, ec)) return base.string();
        for (auto& ext : extensions) {
            std::filesystem::path p = base;
            p += ext;
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path, {".csv", ".txt", ".json"});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::string> Resources::LoadBytes(std::string_view relativeFile) {
    if (!IsSafeRelative(relativeFile)) return std::nullopt;
    if (auto bytes = ReadFile(std::filesystem::path(Root()) / std::string(relativeFile))) return bytes;
    for (const std::string& root : Generated())
        if (auto bytes = ReadFile(std::filesystem::path(root) / std::string(relativeFile))) return bytes;
    return std::nullopt;
}

}  // namespace engine
