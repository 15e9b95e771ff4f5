/*
 * Looks up content files by relative path, first under the content root and then under the
 * generated roots, and keeps the typed resources built from them. A typed load goes from the cache
 * to the registered loader, and a successful result is stored with its path so that PathOf can
 * answer later. The loader gets a path, not file contents, so finding and reading the file is its
 * own part, as Text shows with LoadText.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/resources/ContentProblems.h"

namespace engine {
namespace {
// The variable is read once, on first use; an empty value counts as unset.
std::string& Root() {
    static std::string root = [] {
        const char* env = std::getenv("RB_CONTENT_DIR");
        return std::string(env && *env ? env : "content");
    }();
    return root;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
    std::error_code ec;
    // The test takes an error code, so a missing path or a folder gives none instead of throwing.
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The typed key holds the type as well as the path, so one path can be loaded as two resource
// types. paths is keyed by raw address, which identifies a resource only while typed holds it
// alive; clear both together.
struct Caches {
    std::map<std::type_index, Resources::LoaderInfo> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> typed;
    std::unordered_map<const void*, std::string> paths;
};
Caches& Cache() {
    static Caches c;
    return c;
}

// Resource paths are relative and stay inside the content root.
bool IsSafeRelative(std::string_view path) {
    // The test is on the text alone: "a/../b" is refused although it ends up inside, while "a..b"
    // passes because whole path parts are compared.
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    for (auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

// True when the existing file, with every link followed, still lies inside
// root; a link out of it is reported and not read.
bool StaysInside(const std::filesystem::path& root, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return false;
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    // Paths are compared part by part, so with root /data/content a file under /data/content2 does
    // not match. Reaching the end of the root's parts means the file lies below it.
    auto [r, f] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (r == realRoot.end()) return true;
    ContentProblems::Report(file.string(), "/",
                            "a link to " + real.string() + ", outside the content folder " + realRoot.string() +
                                "; not read");
    return false;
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

void Resources::SetContentRoot(std::string dir) {
    Root() = std::move(dir);
    // Cached resources came from the old root and would hide files of the new one.
    ClearCache();
}

// Loaders stay registered. Resources still held elsewhere live on, but PathOf no longer knows them
// and the next Load builds a new object.
void Resources::ClearCache() {
    Cache().typed.clear();
    Cache().paths.clear();
}
void Resources::AddGeneratedRoot(std::string dir) { Generated().push_back(std::move(dir)); }
const std::vector<std::string>& Resources::GeneratedRoots() { return Generated(); }
const std::string& Resources::ContentRoot() { return Root(); }

std::optional<std::string> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    if (!IsSafeRelative(path)) return std::nullopt;
    std::vector<std::string> roots{Root()};
    roots.insert(roots.end(), Generated().begin(), Generated().end());
    // With path "T/a" and extensions .csv, .txt the order is T/a, T/a.csv, T/a.txt in one root
    // before the next root is tried. A file whose link leads out of its root ends the search with
    // none; later roots are not consulted.
    for (const std::string& root : roots) {
        std::filesystem::path base = std::filesystem::path(root) / std::string(path);
        std::error_code ec;
        if (std::filesystem::is_regular_file(base, ec))
            return StaysInside(root, base) ? std::optional(base.string()) : std::nullopt;
        for (auto& ext : extensions) {
            std::filesystem::path p = base;
            p += ext;
            if (std::filesystem::is_regular_file(p, ec))
                return StaysInside(root, p) ? std::optional(p.string()) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path, {".csv", ".txt", ".json"});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::shared_ptr<const TextResource> Resources::Text(std::string_view path) {
    // Registering just when none is found keeps a loader that was registered for this type
    // earlier.
    if (!FindLoader(std::type_index(typeid(TextResource))))
        RegisterLoader<TextResource>("text", {".csv", ".txt", ".json"},
                                     [](const std::string& p, std::string& error) -> std::shared_ptr<TextResource> {
                                         auto text = LoadText(p);
                                         if (!text) {
                                             error = "no text resource \"" + p + "\"";
                                             return nullptr;
                                         }
                                         return std::make_shared<TextResource>(TextResource{std::move(*text)});
                                     });
    return Load<TextResource>(path);
}

void Resources::RegisterLoader(std::type_index type, LoaderInfo info) {
    Cache().loaders.insert_or_assign(type, std::move(info));
}

const Resources::LoaderInfo* Resources::FindLoader(std::type_index type) {
    auto it = Cache().loaders.find(type);
    return it == Cache().loaders.end() ? nullptr : &it->second;
}

std::shared_ptr<void> Resources::Load(std::type_index type, std::string_view path, std::string* error) {
    std::string local;
    std::string& err = error ? *error : local;
    auto key = std::make_pair(type, std::string(path));
    // A hit returns before the path check and leaves error untouched.
    if (auto it = Cache().typed.find(key); it != Cache().typed.end()) return it->second;
    const LoaderInfo* loader = FindLoader(type);
    if (!loader) {
        err = "no loader for this resource type";
        return nullptr;
    }
    if (!IsSafeRelative(path)) {
        err = "resource path \"" + std::string(path) + "\" must be relative and stay inside the content folder";
        return nullptr;
    }
    // Copy: a loader may register or load others (nested prefabs) and move the map.
    Loader load = loader->load;
    std::shared_ptr<void> r = load(key.second, err);
    if (!r) {
        if (err.empty()) err = "could not load " + loader->typeName + " \"" + key.second + "\"";
        return nullptr;
    }
    // Uses key.second, so it has to come before the move of key.
    Cache().paths[r.get()] = key.second;
    Cache().typed.emplace(std::move(key), r);
    return r;
}

std::optional<std::string> Resources::PathOf(const void* resource) {
    auto it = Cache().paths.find(resource);
    if (it == Cache().paths.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Resources::ReadResolved(const std::string& file) { return ReadFile(file); }

std::optional<std::string> Resources::LoadBytes(std::string_view relativeFile) {
    if (!IsSafeRelative(relativeFile)) return std::nullopt;
    std::vector<std::string> roots{Root()};
    roots.insert(roots.end(), Generated().begin(), Generated().end());
    // No extensions are tried and nothing is cached here; the first root that has the file
    // decides, even when the link check then refuses it.
    for (const std::string& root : roots) {
        std::filesystem::path file = std::filesystem::path(root) / std::string(relativeFile);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (!StaysInside(root, file)) return std::nullopt;
        return ReadFile(file);
    }
    return std::nullopt;
}

}  // namespace engine
