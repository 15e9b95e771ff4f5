#pragma once
// Resource paths ("DataTable/Tools", "Effect/Tool/Effect_penQiang") map to files
// under the content root, with the extension found by lookup. All game file
// reads go through here so content can later live inside an Android package.
//
// Typed resources (prefabs, textures, materials, clips...) are loaded once
// through a loader that their module registers, and cached by path.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

struct TextResource {
    std::string text;
};

class Resources {
public:
    // The content folder (default "content", or $RB_CONTENT_DIR, or --content).
    // Changing it empties the caches.
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    // Folders searched after the content root, for content that generators make
    // at build time (the build tree's "generated" folder, or $RB_GENERATED_DIR).
    static void AddGeneratedRoot(std::string dir);
    static const std::vector<std::string>& GeneratedRoots();
    // File for a resource path: tries the path as given, then with each extension in order.
    static std::optional<std::string> Resolve(std::string_view path, const std::vector<std::string>& extensions);
    // Text of a text resource (tried as .csv, .txt, .json, or as given), read afresh; none when missing.
    static std::optional<std::string> LoadText(std::string_view path);
    // The same, read once and cached; null when missing.
    static std::shared_ptr<const TextResource> Text(std::string_view path);
    // Raw bytes of a file under the content root; none when missing.
    static std::optional<std::string> LoadBytes(std::string_view relativeFile);
    // Bytes of a file that Resolve returned.
    static std::optional<std::string> ReadResolved(const std::string& file);

    // Builds a resource from its path; sets error and returns null on failure.
    using Loader = std::function<std::shared_ptr<void>(const std::string& path, std::string& error)>;
    struct LoaderInfo {
        std::string typeName;
        std::vector<std::string> extensions;  // tried in order by Resolve
        Loader load;
    };
    // One loader per resource type; registering again replaces it.
    static void RegisterLoader(std::type_index type, LoaderInfo info);
    template <class T>
    static void RegisterLoader(std::string typeName, std::vector<std::string> extensions,
                               std::function<std::shared_ptr<T>(const std::string&, std::string&)> load) {
        RegisterLoader(std::type_index(typeid(T)),
                       LoaderInfo{std::move(typeName), std::move(extensions),
                                  [load = std::move(load)](const std::string& p, std::string& e) -> std::shared_ptr<void> {
                                      return std::const_pointer_cast<std::remove_const_t<T>>(load(p, e));
                                  }});
    }
    static const LoaderInfo* FindLoader(std::type_index type);

    // The cached resource, loading it on first use. Failures are not cached;
    // the reason goes to error when given.
    static std::shared_ptr<void> Load(std::type_index type, std::string_view path, std::string* error = nullptr);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(Load(std::type_index(typeid(T)), path, error));
    }
    // The path a cached resource was loaded from, for dumps; none for resources made at run time.
    static std::optional<std::string> PathOf(const void* resource);
    static void ClearCache();
};

}  // namespace engine
