#pragma once
// Reads and writes declared fields as JSON, for prefabs and dumps.
//
//   int, float, flag       2, 0.5, true
//   text, character        "Door", "x"
//   enumeration            its value's name: "Part03"
//   Vector2/3/4            [x, y], [x, y, z], [x, y, z, w]
//   Color                  [r, g, b] or [r, g, b, a] (0..1), or "#RRGGBB" / "#RRGGBBAA"
//   Quaternion             [x, y, z] Euler degrees, or [x, y, z, w]
//   list                   [ ... ]
//   nested record          { "field": value, ... }
//   object reference       "Path/Inside/Prefab" ("" is the root), null for none;
//   component reference    the same, "#N" picks the N-th fitting component (from 0)
//   resource               "Resource/Path" loaded through the resource cache, null for none
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/Reflect.h"

namespace engine {

// Keeps keys in file order, so problems and dumps follow the file.
using Json = nlohmann::ordered_json;

// Deepest nesting of objects and lists a content file may have. Reading,
// copying and instantiating recurse once per level, so a deeper file would
// overflow the stack; real prefabs stay below 20.
inline constexpr int kMaxJsonDepth = 256;

// Thrown by ParseJson for a file nested deeper than kMaxJsonDepth; place is the
// JSON path of the first value too deep.
class JsonTooDeep : public Json::exception {
public:
    JsonTooDeep(std::string where, const std::string& message)
        : Json::exception(901, message.c_str()), place(std::move(where)) {}
    std::string place;
};

// Json::parse that also reports every key repeated inside one object (a problem
// for `file` at the key's place; the later value wins, as before). Throws what
// Json::parse throws, and JsonTooDeep.
Json ParseJson(const std::string& text, const std::string& file);

class FieldReader {
public:
    // Problems are reported for this file (see ContentProblems).
    explicit FieldReader(std::string file) : file_(std::move(file)) {}

    // Object references: the loader decides what a path means. Without a
    // handler, references are refused with a problem.
    std::function<void(const reflect::TypeDesc& type, void* value, const Json& v, const std::string& place)>
        onObjectRef;

    // False (value left as it was) when the JSON does not fit; a problem names the place.
    bool ReadValue(const reflect::TypeDesc& type, void* value, const Json& v, const std::string& place);
    // An object of field names to values; unknown names are problems, missing ones keep their values.
    void ReadFields(const reflect::RecordDesc& record, void* object, const Json& fields, const std::string& place);

    void Problem(const std::string& place, std::string message);
    int ProblemCount() const { return problems_; }
    const std::string& File() const { return file_; }

private:
    bool ReadNumbers(const Json& v, float* out, size_t n, const std::string& place, const char* what);
    std::string file_;
    int problems_ = 0;
};

class FieldWriter {
public:
    // Object references: how to name the referenced object (default: null).
    std::function<Json(const reflect::TypeDesc& type, const void* value)> onObjectRef;

    Json WriteValue(const reflect::TypeDesc& type, const void* value) const;
    Json WriteFields(const reflect::RecordDesc& record, const void* object) const;
};

// Float as JSON with the shortest decimal text that reads back to the same float.
Json FloatJson(float f);

}  // namespace engine
