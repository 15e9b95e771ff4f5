/*
 * Turns argv into an Options value, or into an error message at the first argument it cannot
 * accept. Each argument is looked up in the built-in table and then in the one the mode supplied.
 * Built-in values are checked and converted here, while mode values are stored as plain text for
 * the mode to interpret. Usage prints the same two tables, so an option added to either shows up
 * in the help.
 */
#include "app/Options.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace app {
namespace {

// An entry added here also needs a branch in ParseOptions; without one its value falls through to
// Options::extra as if a mode owned it.
const std::vector<OptionDef>& BuiltIn() {
    static const std::vector<OptionDef> defs = {
        {"--headless", "", "run without a window: fixed frame time, no display needed"},
        {"--frames", "N", "run N frames as fast as possible, then exit (default: real time until Ctrl+C)"},
        {"--frame-time", "S", "seconds per frame in the headless loop (default 1/60)"},
        {"--size", "WxH", "window size (default 405x720) or headless screen size (default 720x1280)"},
        {"--content", "DIR", "content folder (default content)"},
        {"--data-dir", "DIR", "folder for saved settings (default: the per-user folder; $RB_DATA_DIR wins)"},
        {"--seed", "N", "seed of the random generator"},
        {"--help", "", "show this help"},
    };
    return defs;
}

// The whole text must be the number: from_chars skips no leading spaces, and the end check refuses
// "12x", though out may already hold 12 by then. A value too large for T fails through ec.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// Floats through strtod: from_chars for floats is not in every standard library we target.
// The value must fit a float: 1e308 would become infinity on the way.
bool ParseSeconds(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan", which the finite check turns away; the end check catches
    // trailing text such as "0.5s".
    if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseSize(const std::string& text, Size& out) {
    // Splits at the first x, so "405x720x2" fails because "720x2" is not a whole number. Zero and
    // negative sizes pass here; the caller checks the range.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), out.width) && ParseNumber(text.substr(x + 1), out.height);
}

const OptionDef* Find(const std::string& name, const std::vector<OptionDef>& modeOptions) {
    // The built-in table is searched first, so a mode option of the same name would never be
    // found.
    for (auto* list : {&BuiltIn(), &modeOptions})
        for (const OptionDef& s : *list)
            if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, const char* const* argv, const std::vector<OptionDef>& modeOptions,
                                    std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Only the first = splits, so "--data-dir=a=b" yields the value "a=b".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionDef* def = Find(arg, modeOptions);
        if (!def) {
            error = fmt::format("unknown option '{}'", argv[i]);
            return std::nullopt;
        }
        if (def->valueName.empty()) {
            if (inlineValue) {
                error = fmt::format("option {} takes no value", arg);
                return std::nullopt;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                error = fmt::format("option {} needs a value ({})", arg, def->valueName);
                return std::nullopt;
            }
            // Takes the next argument whatever it looks like: "--content --headless" makes
            // "--headless" the folder.
            value = argv[++i];
        }
        auto bad = [&](const char* expected) {
            error = fmt::format("option {}: '{}' is not {}", arg, value, expected);
            return std::nullopt;
        };
        if (arg == "--help") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            long n = 0;
            if (!ParseNumber(value, n) || n < 0) return bad("a number of frames (0 or more)");
            o.frames = n;
        } else if (arg == "--frame-time") {
            float s = 0;
            // Tested after narrowing to float: 1e-60 is positive as a double but becomes 0 here
            // and is refused.
            if (!ParseSeconds(value, s) || !(s > 0.0f)) return bad("a frame time in seconds above 0");
            o.frameTime = s;
        } else if (arg == "--size") {
            Size size;
            if (!ParseSize(value, size) || size.width < 1 || size.height < 1 || size.width > 16384 || size.height > 16384)
                return bad("a size WxH such as 405x720");
            o.size = size;
        } else if (arg == "--content") {
            if (value.empty()) return bad("a folder");
            o.contentDir = value;
        } else if (arg == "--data-dir") {
            if (value.empty()) return bad("a folder");
            o.dataDir = value;
        } else if (arg == "--seed") {
            if (!ParseNumber(value, o.seed)) return bad("a seed (0 to 4294967295)");
        } else {
            // When an option repeats, extra keeps the last value and repeated keeps them all:
            // "--dev a --dev b" leaves "b" in one and "a", "b" in the other. A flag stores an
            // empty string, so its presence is told by the key, not the value.
            o.extra[arg] = value;
            o.repeated[arg].push_back(value);
        }
    }
    return o;
}

std::string Usage(const std::vector<OptionDef>& modeOptions) {
    std::string out = "usage: repair-bench [options]\n\noptions:\n";
    for (auto* list : {&BuiltIn(), &modeOptions}) {
        for (const OptionDef& s : *list) {
            std::string left = s.valueName.empty() ? s.name : s.name + " " + s.valueName;
            // Pads the left column to 22 characters; longer text is not cut but pushes its help to
            // the right.
            out += fmt::format("  {:<22} {}\n", left, s.help);
        }
    }
    return out;
}

}  // namespace app
