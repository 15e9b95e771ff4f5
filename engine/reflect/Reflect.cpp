/*
 * Keeps the process-wide tables of type and record descriptions and walks values through them
 * without knowing their C++ types. Copying and visiting recurse over the description: records go
 * field by field, lists element by element, and other kinds end the recursion. Both rely on
 * AllFields, which flattens inherited fields into one list with adjusted accessors.
 */
#include "engine/reflect/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/core/GameObject.h"

namespace engine::reflect {
namespace detail {
namespace {
// A function-local static is built on first call, so registration works even from initializers
// that run before this file's own. Records does the same.
std::map<std::type_index, std::unique_ptr<TypeDesc>>& Types() {
    static std::map<std::type_index, std::unique_ptr<TypeDesc>> m;
    return m;
}
std::map<std::type_index, std::unique_ptr<RecordDesc>>& Records() {
    static std::map<std::type_index, std::unique_ptr<RecordDesc>> m;
    return m;
}
}  // namespace

const TypeDesc* FindType(std::type_index t) {
    auto it = Types().find(t);
    return it == Types().end() ? nullptr : it->second.get();
}
const TypeDesc& AddType(std::type_index t, std::unique_ptr<TypeDesc> d) {
    auto& slot = Types()[t];
    // The first description wins and a duplicate is discarded. Returned references stay valid as
    // the map grows, since each description is allocated on its own.
    if (!slot) slot = std::move(d);
    return *slot;
}
const RecordDesc* FindRecord(std::type_index t) {
    auto it = Records().find(t);
    return it == Records().end() ? nullptr : it->second.get();
}
RecordDesc& AddRecord(std::type_index t, std::unique_ptr<RecordDesc> d) {
    auto& slot = Records()[t];
    if (!slot) slot = std::move(d);
    return *slot;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = status == 0 && out ? out : name;
    // The demangled buffer comes from malloc and has been copied into s by now; freeing null is
    // harmless when demangling failed.
    std::free(out);
    // Keep the last name component: "game::ToolData" reads as "ToolData".
    size_t lt = s.find('<');
    // Searches backwards from the first '<' so that a "::" inside template arguments is not taken:
    // "engine::Ref<game::Tool>" gives "Ref<game::Tool>".
    size_t colon = s.rfind("::", lt == std::string::npos ? s.size() : lt);
    if (colon != std::string::npos) s = s.substr(colon + 2);
    return s;
}
Object* OwnerOf(const Transform* t) { return t ? t->gameObject() : nullptr; }
Transform* TransformOf(Object* o) {
    auto* go = dynamic_cast<GameObject*>(o);
    return go ? go->transform() : nullptr;
}
}  // namespace detail

void ForEachCustom(const TypeDesc& type, void* value, const ValueVisitor& fn) {
    switch (type.kind) {
        case Kind::Custom:
            fn(type, value);
            break;
        case Kind::Record:
            ForEachCustom(*type.record, value, fn);
            break;
        case Kind::List:
            // Lists of other element kinds are skipped whole, as they cannot contain a custom
            // value. Without listAt the elements have no address to visit.
            if (type.listAt && (type.element->kind == Kind::Custom || type.element->kind == Kind::Record ||
                                type.element->kind == Kind::List)) {
                size_t n = type.listSize(value);
                for (size_t i = 0; i < n; ++i) ForEachCustom(*type.element, type.listAt(value, i), fn);
            }
            break;
        default:
            break;
    }
}

void ForEachCustom(const RecordDesc& record, void* object, const ValueVisitor& fn) {
    for (const FieldDesc& f : record.AllFields()) ForEachCustom(*f.type, f.address(object), fn);
}

void CopyValue(const TypeDesc& type, void* to, const void* from) {
    switch (type.kind) {
        case Kind::Record:
            CopyFields(*type.record, to, from);
            break;
        case Kind::List: {
            const size_t n = type.listSize(from);
            // Emptied first so every element starts fresh, not as an old element with new fields.
            type.listResize(to, 0);
            type.listResize(to, n);
            for (size_t i = 0; i < n; ++i) {
                // Lists without addressable elements are copied through the bool getter and setter
                // instead.
                if (type.listAt) CopyValue(*type.element, type.listAt(to, i), type.listAtConst(from, i));
                else type.listSetBool(to, i, type.listGetBool(from, i));
            }
            break;
        }
        default:
            if (type.assign) type.assign(to, from);
            break;
    }
}

void CopyFields(const RecordDesc& record, void* to, const void* from) {
    for (const FieldDesc& f : record.AllFields()) CopyValue(*f.type, f.address(to), f.addressConst(from));
}

std::string TypeDesc::EnumName(long long value) const {
    // When two names share a value, the first listed is returned; an unknown value gives an empty
    // text.
    for (auto& [n, v] : enumValues)
        if (v == value) return n;
    return {};
}

bool TypeDesc::EnumValue(std::string_view n, long long& out) const {
    for (auto& [name, v] : enumValues)
        if (name == n) {
            out = v;
            return true;
        }
    // out is left untouched when the name is unknown.
    return false;
}

// Built on first use and cached, base fields first. Fields added to this record or its base
// afterwards do not appear, so declare them all before the first call.
const std::vector<FieldDesc>& RecordDesc::AllFields() const {
    if (allBuilt_) return all_;
    std::vector<FieldDesc> out;
    if (base) {
        auto up = toBase;
        // Copies each base field so its accessors can be wrapped without altering the base's list.
        // The wrapper first converts the derived pointer to the base one, then applies the
        // original accessor; deeper bases chain the same way.
        for (FieldDesc f : base->AllFields()) {
            auto inner = f.address;
            auto innerConst = f.addressConst;
            f.address = [inner, up](void* o) { return inner(up(o)); };
            f.addressConst = [innerConst, up](const void* o) { return innerConst(up(const_cast<void*>(o))); };
            out.push_back(std::move(f));
        }
    }
    out.insert(out.end(), fields.begin(), fields.end());
    all_ = std::move(out);
    allBuilt_ = true;
    return all_;
}

const FieldDesc* RecordDesc::FindField(std::string_view n) const {
    // Base fields come first, so a name declared in both base and derived record finds the base's
    // field.
    for (auto& f : AllFields())
        if (f.name == n) return &f;
    return nullptr;
}

}  // namespace engine::reflect
