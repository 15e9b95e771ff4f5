#pragma once
// Resource paths ("DataTable/Tools", "Effect/Tool/Effect_penQiang") map to files
// under the content root, with the extension found by lookup. All game file
// reads go through here so content can later live inside an Android package.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    // The content folder (default "content", or $RB_CONTENT_DIR, or --content).
    static void SetContentRoot(std::string dir);
    static const std::string& ContentRoot();
    // Folders searched after the content root, for content that generators make
    // at build time (the build tree's "generated" folder, or $RB_GENERATED_DIR).
    static void AddGeneratedRoot(std::string dir);
    static const std::vector<std::string>& GeneratedRoots();
    // File for a resource path: tries the path as given, then with each extension in order.
    static std::optional<std::string> Resolve(std::string_view path, const std::vector<std::string>& extensions);
    // Text of a text resource (tried as .csv, .txt, .json, or as given); none when missing.
    static std::optional<std::string> LoadText(std::string_view path);
    // Raw bytes of a file under the content root; none when missing.
    static std::optional<std::string> LoadBytes(std::string_view relativeFile);
};

}  // namespace engine
