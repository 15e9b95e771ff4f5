/*
 * Converts between JSON and C++ values described by reflection records. ParseJson turns text into
 * JSON while watching nesting depth and repeated keys. FieldReader then walks a record's fields
 * and dispatches on each type's kind, recursing for lists and nested records, and sends what does
 * not fit to ContentProblems with its place. FieldWriter makes the same walk in the other
 * direction. Object references are left to callbacks, because their meaning depends on the caller;
 * resources go through the Resources cache.
 */
#include "engine/prefab/FieldCodec.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

#include "engine/resources/ContentProblems.h"
#include "engine/resources/Resources.h"

namespace engine {

// The parser calls watch for each start, key, value and end, and the stack of frames mirrors where
// it is. In {"a": [1, {"x": 1, "x": 2}]} the second x is met with frames for the outer object at
// key a, the list at index 1 and the inner object, which together give the place of the problem.
Json ParseJson(const std::string& text, const std::string& file) {
    // One frame per open object or array: the keys seen so far, or the element index.
    struct Frame {
        bool array = false;
        size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> open;
    auto place = [&open] {
        std::string at;
        // Stops before the last frame, so the result is the place of the innermost open object or
        // list itself, not of something inside it.
        for (size_t i = 0; i + 1 < open.size(); ++i)
            at = open[i].array ? JsonPlace(at, open[i].index) : JsonPlace(at, open[i].key);
        return at;
    };
    // Moves a list on to its next index once an element is complete. Inside an object, or after
    // the root value has closed and the stack is empty, there is nothing to count.
    auto elementDone = [&open] {
        if (!open.empty() && open.back().array) ++open.back().index;
    };
    using Event = Json::parse_event_t;
    Json::parser_callback_t watch = [&](int, Event event, Json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                open.push_back(Frame{event == Event::array_start, 0, {}, {}});
                // The root counts as level 1, so 256 open levels pass and the 257th throws.
                // Throwing during the parse means no recursive code gets to see the deep value.
                if (open.size() > static_cast<size_t>(kMaxJsonDepth))
                    throw JsonTooDeep(place(), fmt::format("objects and lists nest deeper than {} levels; the file "
                                                           "is refused",
                                                           kMaxJsonDepth));
                break;
            case Event::key: {
                Frame& f = open.back();
                f.key = parsed.get<std::string>();
                // insert returns false in its second member when the key was already in this
                // object. Each frame has its own set, so the same key in sibling or nested objects
                // is no problem.
                if (!f.keys.insert(f.key).second)
                    ContentProblems::Report(file, JsonPlace(place(), f.key),
                                            fmt::format("duplicate key \"{}\": the later value is used", f.key));
                break;
            }
            case Event::object_end:
            case Event::array_end:
                // The pop comes first, so that elementDone sees the enclosing container and
                // advances its index, not that of the one just closed.
                open.pop_back();
                elementDone();
                break;
            case Event::value:
                elementDone();
                break;
        }
        // True keeps the value in the result; false would make the parser discard it.
        return true;
    };
    return Json::parse(text, watch);
}

using reflect::Kind;
using reflect::TypeDesc;

namespace {
const char* JsonTypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::string: return "a text";
        case Json::value_t::boolean: return "a flag";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

// The value as JSON text for a message, held to 40 bytes: a longer one is cut to 37 and given
// three dots.
std::string Brief(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// One UTF-8 code point, or -1.
long long DecodeSingleCodePoint(const std::string& s) {
    if (s.empty()) return -1;
    auto b = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length, and the text must have exactly that many bytes, so "ab" is
    // refused. For "é", bytes C3 A9, C3 >> 5 is 6 and n is 2; the low bits give 3, and (3 << 6) |
    // 0x29 is 233.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || s.size() != n) return -1;
    long long cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t i = 1; i < n; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Bytes after the first must start with the bits 10, otherwise they do not continue the
        // character.
        if ((c >> 6) != 0x2) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

// The reverse of DecodeSingleCodePoint: 233 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. A
// negative value is written as U+FFFD, the Unicode replacement character.
std::string EncodeCodePoint(long long cp) {
    std::string out;
    if (cp < 0) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string EnumNameList(const TypeDesc& t) {
    std::string out;
    for (auto& [n, v] : t.enumValues) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

Json FloatsJson(const float* f, size_t n) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(FloatJson(f[i]));
    return a;
}
}  // namespace

// Widening 0.1f directly to double would put 0.10000000149011612 in the file; going through the
// short text gives 0.1. Infinity and NaN have no JSON form and become null.
Json FloatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    if (f == 0.0f) return 0.0;  // no "-0.0" in files and dumps
    // fmt prints the shortest text that reads back as the same float.
    return std::stod(fmt::format("{}", f));
}

// Every refusal in this class comes through here, so ProblemCount covers them all; the prefab
// parser stores that count in the prefab.
void FieldReader::Problem(const std::string& place, std::string message) {
    ++problems_;
    ContentProblems::Report(file_, place, std::move(message));
}

// Writes n consecutive floats starting at out. The length must match exactly, and reading stops at
// the first bad element, whose index is added to the reported place.
bool FieldReader::ReadNumbers(const Json& v, float* out, size_t n, const std::string& place, const char* what) {
    if (!v.is_array() || v.size() != n) {
        Problem(place, fmt::format("expected {} as a list of {} numbers, found {}", what, n, Brief(v)));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            Problem(JsonPlace(place, i), fmt::format("expected a number, found {}", JsonTypeName(v[i])));
            return false;
        }
        double d = v[i].get<double>();
        // Checked while still a double, because converting a value beyond the float range is
        // undefined in C++; 1e39 is reported here instead.
        if (std::fabs(d) > FLT_MAX) {
            Problem(JsonPlace(place, i), fmt::format("{} is out of range for a float", Brief(v[i])));
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool FieldReader::ReadValue(const TypeDesc& t, void* value, const Json& v, const std::string& place) {
    switch (t.kind) {
        case Kind::Int: {
            long long n = 0;
            // The JSON library stores non-negative whole numbers as unsigned, so this is the usual
            // branch. The comparison has to precede the cast: 18446744073709551615 would otherwise
            // turn into -1 and could pass as a valid signed value.
            if (v.is_number_unsigned()) {
                auto u = v.get<unsigned long long>();
                if (u > static_cast<unsigned long long>(t.maxInt)) {
                    Problem(place, fmt::format("{} is out of range ({}..{})", u, t.minInt, t.maxInt));
                    return false;
                }
                n = static_cast<long long>(u);
            } else if (v.is_number_integer()) {
                n = v.get<long long>();
            } else if (v.is_number_float()) {
                double d = v.get<double>();
                // A number written with a fraction part is accepted when it is whole: 2.0 reads as
                // 2, and 2.5 is refused.
                if (d != std::floor(d)) {
                    Problem(place, fmt::format("expected a whole number, found {}", Brief(v)));
                    return false;
                }
                if (d < static_cast<double>(t.minInt) || d > static_cast<double>(t.maxInt)) {
                    Problem(place, fmt::format("{} is out of range ({}..{})", Brief(v), t.minInt, t.maxInt));
                    return false;
                }
                n = static_cast<long long>(d);
            } else {
                Problem(place, fmt::format("expected a whole number, found {}", JsonTypeName(v)));
                return false;
            }
            // Catches what the branches above leave open, such as -1 for a type whose minInt is 0.
            if (n < t.minInt || n > t.maxInt) {
                Problem(place, fmt::format("{} is out of range ({}..{})", n, t.minInt, t.maxInt));
                return false;
            }
            t.setInt(value, n);
            return true;
        }
        case Kind::Float: {
            if (!v.is_number()) {
                Problem(place, fmt::format("expected a number, found {}", JsonTypeName(v)));
                return false;
            }
            double d = v.get<double>();
            if (std::fabs(d) > FLT_MAX) {
                Problem(place, fmt::format("{} is out of range for a float", Brief(v)));
                return false;
            }
            *static_cast<float*>(value) = static_cast<float>(d);
            return true;
        }
        case Kind::Bool:
            if (!v.is_boolean()) {
                Problem(place, fmt::format("expected true or false, found {}", JsonTypeName(v)));
                return false;
            }
            t.setInt(value, v.get<bool>() ? 1 : 0);
            return true;
        case Kind::String:
            if (!v.is_string()) {
                Problem(place, fmt::format("expected a text, found {}", JsonTypeName(v)));
                return false;
            }
            *static_cast<std::string*>(value) = v.get<std::string>();
            return true;
        case Kind::Char: {
            // A value that is not a text gets the same -1 as a text with zero or several
            // characters, so one message covers both.
            long long cp = v.is_string() ? DecodeSingleCodePoint(v.get_ref<const std::string&>()) : -1;
            if (cp < 0) {
                Problem(place, fmt::format("expected a text of one character, found {}", Brief(v)));
                return false;
            }
            // The limit comes from the field's type: with a maxInt of 127, "A" (65) fits and "é"
            // (233) is reported.
            if (cp > t.maxInt) {
                Problem(place, fmt::format("the character {} does not fit in {}", Brief(v), t.name));
                return false;
            }
            t.setInt(value, cp);
            return true;
        }
        case Kind::Enum: {
            long long n = 0;
            // Plain numbers are taken only for an enumeration that declares no value names, and
            // must fit 32 bits. Once names are declared, the JSON has to be one of them, and the
            // message lists them.
            if (t.enumValues.empty() && v.is_number_integer()) {
                n = v.get<long long>();
                if (n < INT32_MIN || n > INT32_MAX) {
                    Problem(place, fmt::format("{} is out of range for {}", n, t.name));
                    return false;
                }
            } else if (!v.is_string() || !t.EnumValue(v.get_ref<const std::string&>(), n)) {
                Problem(place, fmt::format("{} is not a value of {} (values: {})", Brief(v), t.name, EnumNameList(t)));
                return false;
            }
            t.setInt(value, n);
            return true;
        }
        // The vector cases write through the address of x, which relies on x, y, z and w lying one
        // after another as floats.
        case Kind::Vec2: return ReadNumbers(v, &static_cast<Vec2*>(value)->x, 2, place, "a Vector2");
        case Kind::Vec3: return ReadNumbers(v, &static_cast<Vec3*>(value)->x, 3, place, "a Vector3");
        case Kind::Vec4: return ReadNumbers(v, &static_cast<Vec4*>(value)->x, 4, place, "a Vector4");
        case Kind::Color: {
            auto* c = static_cast<Color*>(value);
            if (v.is_string()) {
                const std::string& s = v.get_ref<const std::string&>();
                // Seven or nine characters mean the pairs start at odd positions and s[i + 1]
                // stays inside the text. In "#FF8000", i = 3 reads "80" as 8 * 16 + 0 = 128 and
                // stores 128 / 255, about 0.502, in ch[1]; alpha keeps its 1.
                bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
                float ch[4] = {0, 0, 0, 1};
                for (size_t i = 1; ok && i < s.size(); i += 2) {
                    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                    if (hi < 0 || lo < 0) ok = false;
                    else ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (!ok) {
                    Problem(place, fmt::format("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", found {}", Brief(v)));
                    return false;
                }
                *c = Color(ch[0], ch[1], ch[2], ch[3]);
                return true;
            }
            float ch[4] = {0, 0, 0, 1};
            // Three numbers leave alpha at 1. Other lengths are checked against four, so the
            // message asks for four numbers.
            if (!ReadNumbers(v, ch, v.is_array() && v.size() == 3 ? 3 : 4, place, "a colour")) return false;
            *c = Color(ch[0], ch[1], ch[2], ch[3]);
            return true;
        }
        case Kind::Quat: {
            float f[4] = {0, 0, 0, 1};
            // The length alone decides the meaning: three numbers are angles, four are the
            // quaternion itself.
            if (v.is_array() && v.size() == 3) {
                if (!ReadNumbers(v, f, 3, place, "a rotation")) return false;
                *static_cast<Quat*>(value) = math::Euler(Vec3(f[0], f[1], f[2]));
                return true;
            }
            if (!ReadNumbers(v, f, 4, place, "a rotation ([x, y, z] degrees or [x, y, z, w])")) return false;
            *static_cast<Quat*>(value) = Quat(f[3], f[0], f[1], f[2]);
            return true;
        }
        case Kind::List: {
            if (!v.is_array()) {
                Problem(place, fmt::format("expected a list, found {}", JsonTypeName(v)));
                return false;
            }
            bool ok = true;
            // The list takes the length of the JSON list before any element is read. Element
            // addresses handed to onObjectRef therefore stay put while the rest of the list is
            // filled.
            t.listResize(value, v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                if (t.listAt) {
                    // The call stands left of && on purpose: after one bad element the others are
                    // still read and their problems reported.
                    ok = ReadValue(*t.element, t.listAt(value, i), v[i], JsonPlace(place, i)) && ok;
                } else {
                    // Without listAt the elements have no address to write to, so the flag is read
                    // into a local and stored through listSetBool.
                    bool b = false;
                    if (ReadValue(*t.element, &b, v[i], JsonPlace(place, i))) t.listSetBool(value, i, b);
                    else ok = false;
                }
            }
            return ok;
        }
        case Kind::Record:
            if (!v.is_object()) {
                Problem(place, fmt::format("expected an object with the fields of {}, found {}", t.name, JsonTypeName(v)));
                return false;
            }
            // Bad fields inside the record are reported one by one and do not make the record as a
            // whole fail, so the result is true once the JSON is an object.
            ReadFields(*t.record, value, v, place);
            return true;
        case Kind::Custom:
            if (t.customTag == "ObjectRef") {
                if (!onObjectRef) {
                    Problem(place, "object references can only be set inside a prefab");
                    return false;
                }
                // The handler takes over here, and true only means that the reference was handed
                // on. In a prefab it is resolved after the whole tree is read.
                onObjectRef(t, value, v, place);
                return true;
            }
            if (t.customTag == "Resource") {
                if (!t.setResource) {
                    Problem(place, fmt::format("{} cannot be set from content", t.name));
                    return false;
                }
                if (v.is_null()) {
                    // An explicit null clears the resource, whereas a failed load below leaves the
                    // field's present value in place.
                    t.setResource(value, nullptr);
                    return true;
                }
                if (!v.is_string()) {
                    Problem(place, fmt::format("expected a resource path or null, found {}", JsonTypeName(v)));
                    return false;
                }
                std::string error;
                auto r = Resources::Load(t.pointee, v.get_ref<const std::string&>(), &error);
                if (!r) {
                    Problem(place, fmt::format("cannot load {} \"{}\": {}", t.name, v.get<std::string>(), error));
                    return false;
                }
                t.setResource(value, std::move(r));
                return true;
            }
            Problem(place, fmt::format("{} cannot be set from content", t.name));
            return false;
    }
    return false;
}

void FieldReader::ReadFields(const reflect::RecordDesc& record, void* object, const Json& fields,
                             const std::string& place) {
    if (!fields.is_object()) {
        Problem(place, fmt::format("expected an object with the fields of {}, found {}", record.name, JsonTypeName(fields)));
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string at = JsonPlace(place, it.key());
        const reflect::FieldDesc* f = record.FindField(it.key());
        if (!f) {
            std::string names;
            for (auto& fd : record.AllFields()) names += (names.empty() ? "" : ", ") + fd.name;
            Problem(at, fmt::format("{} has no field \"{}\" (fields: {})", record.name, it.key(), names));
            continue;
        }
        // The result is not needed: a failure has been reported, and the remaining fields are
        // still worth reading.
        ReadValue(*f->type, f->address(object), it.value(), at);
    }
}

Json FieldWriter::WriteValue(const TypeDesc& t, const void* value) const {
    switch (t.kind) {
        case Kind::Int: return t.getInt(value);
        case Kind::Float: return FloatJson(*static_cast<const float*>(value));
        case Kind::Bool: return t.getInt(value) != 0;
        case Kind::String: return *static_cast<const std::string*>(value);
        case Kind::Char: {
            long long cp = t.getInt(value);
            // Byte 0xE9 in a signed char reads as -23; adding 256 gives 233, which is written as
            // "é". Without this it would come out as the replacement character.
            if (t.minInt < 0 && cp < 0) cp += 256;  // a signed char holding a byte above 127
            return EncodeCodePoint(cp);
        }
        case Kind::Enum: {
            long long n = t.getInt(value);
            std::string name = t.EnumName(n);
            // A value with no declared name is written as its number, so the output still shows
            // it.
            if (name.empty()) return n;
            return name;
        }
        case Kind::Vec2: return FloatsJson(&static_cast<const Vec2*>(value)->x, 2);
        case Kind::Vec3: return FloatsJson(&static_cast<const Vec3*>(value)->x, 3);
        case Kind::Vec4: return FloatsJson(&static_cast<const Vec4*>(value)->x, 4);
        case Kind::Color: {
            auto* c = static_cast<const Color*>(value);
            float f[4] = {c->r, c->g, c->b, c->a};
            return FloatsJson(f, 4);
        }
        case Kind::Quat: {
            auto* q = static_cast<const Quat*>(value);
            float f[4] = {q->x, q->y, q->z, q->w};
            return FloatsJson(f, 4);
        }
        case Kind::List: {
            Json a = Json::array();
            size_t n = t.listSize(value);
            for (size_t i = 0; i < n; ++i) {
                if (t.listAtConst) a.push_back(WriteValue(*t.element, t.listAtConst(value, i)));
                else a.push_back(t.listGetBool(value, i));
            }
            return a;
        }
        case Kind::Record: return WriteFields(*t.record, value);
        case Kind::Custom:
            // Without a handler there is no way to name the object, so null is written.
            if (t.customTag == "ObjectRef") return onObjectRef ? onObjectRef(t, value) : Json(nullptr);
            if (t.customTag == "Resource" && t.getResource) {
                auto r = t.getResource(value);
                if (!r) return nullptr;
                // PathOf gives the path for a resource it knows; one without a path is marked by a
                // fixed text so that it differs from null.
                if (auto path = Resources::PathOf(r.get())) return *path;
                return "(made at run time)";
            }
            return nullptr;
    }
    return nullptr;
}

Json FieldWriter::WriteFields(const reflect::RecordDesc& record, const void* object) const {
    Json o = Json::object();
    // Json keeps insertion order, so the keys come out in the order AllFields lists the fields.
    for (auto& f : record.AllFields()) o[f.name] = WriteValue(*f.type, f.addressConst(object));
    return o;
}

}  // namespace engine
