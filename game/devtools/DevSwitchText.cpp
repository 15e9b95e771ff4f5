/*
 * Turns a line of text into a write on a DevSwitches record through reflection. Apply resolves the
 * name to a field address, then SetValue converts the text by the field's kind, splitting compound
 * values into pieces. ReadFile and Check run the same Apply on scratch records, so text is tried
 * out without touching live switches.
 */
#include "game/devtools/DevSwitchText.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "game/data/DataReader.h"

namespace game {

namespace {

using engine::reflect::FieldDesc;
using engine::reflect::Kind;
using engine::reflect::RecordDesc;
using engine::reflect::TypeDesc;

// The result is a view into the caller's text, which must outlive it. isspace is undefined for
// negative char values, hence the casts.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The loop runs one step past the end so that the last piece is pushed too: "1, 2,3" at ',' gives
// "1", "2" and "3". Empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    return out;
}

// Numbers separated by commas into floats; false unless there are between min and max of them.
bool Floats(std::string_view text, size_t min, size_t max, float* out, size_t& count) {
    auto parts = Split(text, ',');
    if (parts.size() < min || parts.size() > max) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        engine::reflect::TypeDesc const& f = engine::reflect::TypeOf<float>();
        if (!ConvertCell(f, &out[i], parts[i])) return false;
    }
    count = parts.size();
    return true;
}

bool SetValue(const TypeDesc& type, void* at, std::string_view text) {
    switch (type.kind) {
        case Kind::Int:
        case Kind::Float:
        case Kind::Bool:
        case Kind::String:
        case Kind::Char:
        case Kind::Enum:
            return ConvertCell(type, at, text);
        case Kind::Color: {
            // Alpha starts at 1, so "1,0,0" becomes the opaque colour 1,0,0,1.
            float v[4] = {0, 0, 0, 1};
            size_t n = 0;
            if (!Floats(text, 3, 4, v, n)) return false;
            *static_cast<engine::Color*>(at) = engine::Color{v[0], v[1], v[2], v[3]};
            return true;
        }
        case Kind::Vec2:
        case Kind::Vec3:
        case Kind::Vec4: {
            const size_t want = type.kind == Kind::Vec2 ? 2 : type.kind == Kind::Vec3 ? 3 : 4;
            float v[4] = {0, 0, 0, 0};
            size_t n = 0;
            if (!Floats(text, want, want, v, n)) return false;
            // Relies on the vector types holding their components as consecutive floats from the
            // start.
            for (size_t i = 0; i < want; ++i) static_cast<float*>(at)[i] = v[i];
            return true;
        }
        case Kind::List: {
            const TypeDesc* e = type.element;
            if (!e || e->kind != Kind::Color) return false;
            // Empty text clears the list; Split would return one empty piece for it, which fails
            // as a colour.
            auto parts = text.empty() ? std::vector<std::string_view>{} : Split(text, ';');
            type.listResize(at, parts.size());
            for (size_t i = 0; i < parts.size(); ++i)
                if (!SetValue(*e, type.listAt(at, i), parts[i])) return false;
            return true;
        }
        default:
            return false;
    }
}

std::string Expected(const TypeDesc& type) {
    switch (type.kind) {
        case Kind::Bool: return "true or false";
        case Kind::Int: return "a whole number";
        case Kind::Float: return "a number";
        case Kind::Color: return "a colour r,g,b or r,g,b,a";
        case Kind::Vec2: return "two numbers x,y";
        case Kind::Vec3: return "three numbers x,y,z";
        case Kind::Vec4: return "four numbers";
        case Kind::List: return "colours r,g,b separated by ';'";
        default: return "a " + type.name;
    }
}

// Separates kinds that text cannot set from values that are merely malformed, so that Apply can
// word the two errors differently. The list test must match the one in SetValue.
bool Settable(const TypeDesc& type) {
    switch (type.kind) {
        case Kind::Custom:
        case Kind::Quat:
            return false;
        case Kind::List:
            return type.element && type.element->kind == Kind::Color;
        default:
            return true;
    }
}

}  // namespace

bool DevSwitchText::Apply(DevSwitches& target, std::string_view assignment, std::string& error) {
    // Only the first '=' separates, so a text value may contain more of them: "a=b=c" is name "a"
    // with value "b=c".
    const size_t eq = assignment.find('=');
    if (eq == std::string_view::npos) {
        error = "'" + std::string(assignment) + "' is not NAME=VALUE";
        return false;
    }
    const std::string name(Trim(assignment.substr(0, eq)));
    const std::string_view value = Trim(assignment.substr(eq + 1));
    // record describes the object that at points to, and the two advance together. A plain field
    // sets record to null, so a further name part after it ends as an unknown switch.
    const RecordDesc* record = &engine::reflect::RecordOf<DevSwitches>();
    void* at = &target;
    const FieldDesc* field = nullptr;
    // Nested records by dotted names.
    for (std::string_view part : Split(name, '.')) {
        if (!record) {
            field = nullptr;
            break;
        }
        field = record->FindField(part);
        if (!field) break;
        at = field->address(at);
        record = field->type->kind == Kind::Record ? field->type->record : nullptr;
    }
    if (!field || field->type->kind == Kind::Record) {
        error = "no developer switch named '" + name + "'";
        return false;
    }
    if (!Settable(*field->type)) {
        error = "developer switch '" + name + "' is set in the scene, not from text";
        return false;
    }
    if (!SetValue(*field->type, at, value)) {
        error = "developer switch '" + name + "': '" + std::string(value) + "' is not " + Expected(*field->type);
        return false;
    }
    return true;
}

bool DevSwitchText::ReadFile(const std::string& path, std::vector<std::string>& assignments, std::string& error) {
    std::error_code ec;
    // With ec, exists returns false instead of throwing, so a path that cannot be examined counts
    // as a missing file.
    if (path.empty() || !std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    DevSwitches scratch;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string_view text = line;
        // Cutting comes before trimming, so a line with only a comment ends up empty and is
        // skipped. n still counts it, which keeps reported line numbers right.
        if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        text = Trim(text);
        if (text.empty()) continue;
        std::string problem;
        if (!Apply(scratch, text, problem)) {
            error = path + ":" + std::to_string(n) + ": " + problem;
            return false;
        }
        // Stored as a copy, because text points into line, which the next getline overwrites.
        // Lines accepted before a bad one stay in the list.
        assignments.emplace_back(text);
    }
    return true;
}

std::string DevSwitchText::FilePath(const std::string& dataDir) {
    // An empty path makes ReadFile succeed with no lines.
    if (dataDir.empty()) return {};
    return (std::filesystem::path(dataDir) / kFileName).string();
}

bool DevSwitchText::Check(const std::string& filePath, const std::vector<std::string>& commandLine, std::string& error) {
    std::vector<std::string> lines;
    if (!ReadFile(filePath, lines, error)) return false;
    DevSwitches scratch;
    // ReadFile has already tried the file's lines, so only the command line is left.
    for (const std::string& a : commandLine) {
        std::string problem;
        if (!Apply(scratch, a, problem)) {
            error = "option --dev: " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace game
