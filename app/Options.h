#pragma once
// The repair-bench command line. Built-in options are parsed here; a mode may
// add its own (e.g. --check-content DIR) through AppMode::options, whose values
// land in Options::extra.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Size {
    int width = 0;
    int height = 0;
};

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long> frames;  // none: run until asked to quit
    float frameTime = 1.0f / 60.0f;
    std::optional<Size> size;    // none: the mode's default
    std::string contentDir = "content";
    std::optional<std::string> dataDir;
    uint32_t seed = 12345u;
    // Mode options by name ("--check-content"): their value, or "" for flags.
    std::map<std::string, std::string> extra;
    // Every value of a mode option in the order given, for options that may repeat (--dev).
    std::map<std::string, std::vector<std::string>> repeated;

    bool Has(const std::string& name) const { return extra.count(name) > 0; }
};

struct OptionDef {
    std::string name;     // "--check-content"
    std::string valueName;  // "DIR", or empty for a flag
    std::string help;
};

// Parses argv; on a bad command line returns none and sets error to a message
// naming the option and the value.
std::optional<Options> ParseOptions(int argc, const char* const* argv, const std::vector<OptionDef>& modeOptions,
                                    std::string& error);
std::string Usage(const std::vector<OptionDef>& modeOptions);

}  // namespace app
