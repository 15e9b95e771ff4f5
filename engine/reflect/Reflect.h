#pragma once
// Field declarations: a record or component declares its fields once, and the
// same declaration drives table binding, prefab loading, dumps and the
// developer panel.
//
//   struct ToolData {
//       int id = 0;
//       std::string name;
//       static void DeclareFields(engine::reflect::RecordBuilder<ToolData>& f) {
//           f.Field("id", &ToolData::id);
//           f.Field("name", &ToolData::name);
//       }
//   };
//   const RecordDesc& desc = engine::reflect::RecordOf<ToolData>();
//
// Enumerations declare their names with a specialization of EnumNames<E>
// (see RB_ENUM_NAMES below).
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::reflect {

enum class Kind {
    Int,      // int32_t (also other integer types, through getInt/setInt)
    Float,    // float
    Bool,     // bool
    String,   // std::string
    Char,     // char (one byte) or char16_t
    Enum,     // any enumeration, through getInt/setInt and names
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    List,     // std::vector<T>
    Record,   // a nested record with declared fields
    Custom,   // a type that a module handles itself (references, resources): see customTag
};

struct RecordDesc;

// What an object reference field names.
enum class RefTarget { None, GameObject, Transform, Component };

// Describes one value type. Addresses handed to the accessors point at a value of that type.
struct TypeDesc {
    Kind kind = Kind::Int;
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    // Int, Enum, Char, Bool: read and write as an integer whatever the storage width.
    std::function<long long(const void*)> getInt;
    std::function<void(void*, long long)> setInt;
    // Int and Char: the storage's range, so loaders can reject values that do not fit.
    long long minInt = 0;
    long long maxInt = 0;
    // Enum: value names in declaration order with their numbers.
    std::vector<std::pair<std::string, int>> enumValues;
    // List: element type and access.
    const TypeDesc* element = nullptr;
    std::function<size_t(const void*)> listSize;
    std::function<void(void*, size_t)> listResize;
    std::function<void*(void*, size_t)> listAt;
    std::function<const void*(const void*, size_t)> listAtConst;
    // Lists of flags have no element addresses: read and write them here.
    std::function<bool(const void*, size_t)> listGetBool;
    std::function<void(void*, size_t, bool)> listSetBool;
    // Record.
    const RecordDesc* record = nullptr;
    // Custom: a tag a module recognises ("ObjectRef", "ComponentRef", "Resource"...)
    // and the pointee's type for references.
    std::string customTag;
    std::type_index pointee = std::type_index(typeid(void));
    // Custom "ObjectRef": what the reference names and how to read and write it.
    // For Transform references the object handed over is the owning GameObject.
    RefTarget refTarget = RefTarget::None;
    std::function<Object*(const void*)> getRef;
    std::function<bool(void*, Object*)> setRef;         // false (and unchanged) when the type does not fit
    std::function<bool(const Object*)> acceptsRef;      // would setRef take this object?
    // Custom "Resource" held by shared pointer: type-erased read and write.
    std::function<std::shared_ptr<void>(const void*)> getResource;
    std::function<void(void*, std::shared_ptr<void>)> setResource;
    // Sets the value to its "empty" state (0, false, no text, empty list).
    std::function<void(void*)> clear;
    // Every kind but List and Record: copies a value onto another of this type
    // (references keep their target, resources are shared).
    std::function<void(void*, const void*)> assign;

    // Enum helpers: name for a number ("" when none), number for a name.
    std::string EnumName(long long value) const;
    bool EnumValue(std::string_view name, long long& out) const;
};

struct FieldDesc {
    std::string name;
    const TypeDesc* type = nullptr;
    // Address of the field inside an object of the declaring record's type.
    std::function<void*(void*)> address;
    std::function<const void*(const void*)> addressConst;
    std::string tooltip;
};

struct RecordDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    const RecordDesc* base = nullptr;
    // Converts a pointer to this record into a pointer to its base.
    std::function<void*(void*)> toBase;
    std::vector<FieldDesc> fields;  // own fields, declaration order

    // Own and inherited fields, base first, with addresses taking this record's pointer.
    const std::vector<FieldDesc>& AllFields() const;
    const FieldDesc* FindField(std::string_view name) const;  // own or inherited, null if none

private:
    mutable std::vector<FieldDesc> all_;
    mutable bool allBuilt_ = false;
};

template <class T>
const TypeDesc& TypeOf();
template <class T>
const RecordDesc& RecordOf();

// Enumeration names: specialize with RB_ENUM_NAMES.
template <class E>
struct EnumNames {
    static constexpr bool declared = false;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordDesc& d) : desc_(d) {}
    template <class M>
    RecordBuilder& Field(std::string name, M T::*member, std::string tooltip = {}) {
        FieldDesc f;
        f.name = std::move(name);
        f.type = &TypeOf<M>();
        f.address = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        f.addressConst = [member](const void* o) -> const void* { return &(static_cast<const T*>(o)->*member); };
        f.tooltip = std::move(tooltip);
        desc_.fields.push_back(std::move(f));
        return *this;
    }
    // Declares that T derives from B, whose declared fields come first.
    template <class B>
    RecordBuilder& Base() {
        desc_.base = &RecordOf<B>();
        desc_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }
    RecordDesc& Desc() { return desc_; }

private:
    RecordDesc& desc_;
};

// Lets a module describe a type that is neither a primitive nor a record
// (object and component references, resource handles).
template <class T>
struct CustomType {
    static constexpr bool declared = false;
};

namespace detail {
const TypeDesc* FindType(std::type_index t);
const TypeDesc& AddType(std::type_index t, std::unique_ptr<TypeDesc> d);
const RecordDesc* FindRecord(std::type_index t);
RecordDesc& AddRecord(std::type_index t, std::unique_ptr<RecordDesc> d);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <class T>
concept HasDeclareFields = requires(RecordBuilder<T>& b) { T::DeclareFields(b); };

std::string Demangle(const char* name);

template <class T>
std::unique_ptr<TypeDesc> MakeType() {
    auto d = std::make_unique<TypeDesc>();
    d->type = std::type_index(typeid(T));
    d->name = Demangle(typeid(T).name());
    d->clear = [](void* p) { *static_cast<T*>(p) = T{}; };
    if constexpr (std::is_same_v<T, bool>) {
        d->kind = Kind::Bool;
        d->name = "bool";
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>) {
        d->kind = Kind::Char;
        d->name = "char";
    } else if constexpr (std::is_enum_v<T>) {
        d->kind = Kind::Enum;
        if constexpr (EnumNames<T>::declared) {
            d->name = EnumNames<T>::name;
            for (auto& [n, v] : EnumNames<T>::Values()) d->enumValues.emplace_back(n, static_cast<int>(v));
        }
    } else if constexpr (std::is_integral_v<T>) {
        d->kind = Kind::Int;
        d->name = "int";
    } else if constexpr (std::is_floating_point_v<T>) {
        d->kind = Kind::Float;
        d->name = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d->kind = Kind::String;
        d->name = "string";
    } else if constexpr (std::is_same_v<T, Vec2>) {
        d->kind = Kind::Vec2;
        d->name = "Vector2";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        d->kind = Kind::Vec3;
        d->name = "Vector3";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        d->kind = Kind::Vec4;
        d->name = "Vector4";
    } else if constexpr (std::is_same_v<T, Color>) {
        d->kind = Kind::Color;
        d->name = "Color";
    } else if constexpr (std::is_same_v<T, Quat>) {
        d->kind = Kind::Quat;
        d->name = "Quaternion";
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        d->kind = Kind::List;
        d->element = &TypeOf<E>();
        d->name = "List<" + d->element->name + ">";
        d->listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d->listResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        if constexpr (!std::is_same_v<E, bool>) {
            d->listAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
            d->listAtConst = [](const void* p, size_t i) -> const void* { return &(*static_cast<const T*>(p))[i]; };
        } else {
            d->listGetBool = [](const void* p, size_t i) -> bool { return (*static_cast<const T*>(p))[i]; };
            d->listSetBool = [](void* p, size_t i, bool v) { (*static_cast<T*>(p))[i] = v; };
        }
    } else if constexpr (CustomType<T>::declared) {
        d->kind = Kind::Custom;
        CustomType<T>::Describe(*d);
    } else if constexpr (HasDeclareFields<T>) {
        d->kind = Kind::Record;
        d->record = &RecordOf<T>();
        d->name = d->record->name;
    } else {
        static_assert(sizeof(T) == 0, "type has no field description: add DeclareFields or a CustomType");
    }
    // Lists and records are copied element by element and field by field (CopyValue).
    constexpr bool composite = IsVector<T>::value || (!CustomType<T>::declared && HasDeclareFields<T>);
    if constexpr (!composite && std::is_copy_assignable_v<T>)
        d->assign = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        d->getInt = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
        d->setInt = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
    }
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        d->minInt = static_cast<long long>(std::numeric_limits<T>::min());
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long))
            d->maxInt = std::numeric_limits<long long>::max();
        else
            d->maxInt = static_cast<long long>(std::numeric_limits<T>::max());
    }
    return d;
}
}  // namespace detail

template <class T>
const TypeDesc& TypeOf() {
    static const TypeDesc* cached = [] {
        if (const TypeDesc* t = detail::FindType(std::type_index(typeid(T)))) return t;
        return &detail::AddType(std::type_index(typeid(T)), detail::MakeType<T>());
    }();
    return *cached;
}

template <class T>
const RecordDesc& RecordOf() {
    static const RecordDesc* cached = [] {
        if (const RecordDesc* r = detail::FindRecord(std::type_index(typeid(T)))) return r;
        auto d = std::make_unique<RecordDesc>();
        d->type = std::type_index(typeid(T));
        d->name = detail::Demangle(typeid(T).name());
        RecordDesc& stored = detail::AddRecord(std::type_index(typeid(T)), std::move(d));
        RecordBuilder<T> b(stored);
        T::DeclareFields(b);
        return static_cast<const RecordDesc*>(&stored);
    }();
    return *cached;
}

// Object and component references: Ref<T> (weak, preferred) and raw T* fields
// where T is GameObject, Transform or a component type. Loaders resolve them
// from paths inside a prefab; Instantiate points them into the copy.
namespace detail {
Object* OwnerOf(const Transform* t);   // the GameObject of a transform
Transform* TransformOf(Object* o);     // the transform of a GameObject, else null
template <class T>
constexpr RefTarget RefTargetOf() {
    if constexpr (std::is_same_v<T, GameObject>) return RefTarget::GameObject;
    else if constexpr (std::is_same_v<T, Transform>) return RefTarget::Transform;
    else return RefTarget::Component;
}
template <class T>
T* CastRef(Object* o) {
    if constexpr (std::is_same_v<T, Transform>) return TransformOf(o);
    else return dynamic_cast<T*>(o);
}
template <class T>
Object* RefObject(T* p) {
    if constexpr (std::is_same_v<T, Transform>) return p ? OwnerOf(p) : nullptr;
    else return p;
}
template <class T, class Stored>
void DescribeRef(TypeDesc& d, const char* form) {
    d.customTag = "ObjectRef";
    d.pointee = std::type_index(typeid(T));
    d.name = std::string(form) + "<" + Demangle(typeid(T).name()) + ">";
    d.refTarget = RefTargetOf<T>();
    d.getRef = [](const void* p) -> Object* {
        if constexpr (std::is_pointer_v<Stored>) return RefObject<T>(*static_cast<const Stored*>(p));
        else return RefObject<T>(static_cast<const Stored*>(p)->Get());
    };
    d.setRef = [](void* p, Object* o) -> bool {
        T* t = o ? CastRef<T>(o) : nullptr;
        if (o && !t) return false;
        *static_cast<Stored*>(p) = Stored(t);
        return true;
    };
    d.acceptsRef = [](const Object* o) { return o && CastRef<T>(const_cast<Object*>(o)) != nullptr; };
}
}  // namespace detail

template <class T>
    requires(std::is_base_of_v<Object, T> || std::is_same_v<T, Transform>)
struct CustomType<Ref<T>> {
    static constexpr bool declared = true;
    static void Describe(TypeDesc& d) { detail::DescribeRef<T, Ref<T>>(d, "Ref"); }
};
template <class T>
    requires(std::is_base_of_v<Object, T> || std::is_same_v<T, Transform>)
struct CustomType<T*> {
    static constexpr bool declared = true;
    static void Describe(TypeDesc& d) { detail::DescribeRef<T, T*>(d, "Pointer"); }
};

// Shared resources (meshes, materials, textures, clips, curves) held by
// std::shared_ptr<R>, loaded by resource path through the resource cache.
template <class R>
struct SharedResourceType {
    static constexpr bool declared = true;
    static void Describe(TypeDesc& d) {
        d.customTag = "Resource";
        d.pointee = std::type_index(typeid(R));
        d.name = std::string("Resource<") + detail::Demangle(typeid(R).name()) + ">";
        d.getResource = [](const void* p) -> std::shared_ptr<void> {
            return std::const_pointer_cast<std::remove_const_t<R>>(*static_cast<const std::shared_ptr<R>*>(p));
        };
        d.setResource = [](void* p, std::shared_ptr<void> v) {
            *static_cast<std::shared_ptr<R>*>(p) = std::static_pointer_cast<R>(std::move(v));
        };
    }
};
template <class R>
struct CustomType<std::shared_ptr<R>> : SharedResourceType<R> {};

// Visits every reference slot (ObjectRef and Resource customs, also inside
// nested records and lists) in declaration order, null slots included.
using ValueVisitor = std::function<void(const TypeDesc& type, void* value)>;
void ForEachCustom(const TypeDesc& type, void* value, const ValueVisitor& fn);
void ForEachCustom(const RecordDesc& record, void* object, const ValueVisitor& fn);

// Copies the declared state only: a record's own and inherited fields, nested
// records and list elements field by field, so undeclared members of the
// destination (and of the elements it makes) keep their defaults. References
// keep naming their original targets; resources are shared.
void CopyValue(const TypeDesc& type, void* to, const void* from);
void CopyFields(const RecordDesc& record, void* to, const void* from);

}  // namespace engine::reflect

// Declares the names of an enumeration's values, for tables, prefabs and dumps:
//   RB_ENUM_NAMES(PartType, {"None", PartType::None}, {"Part01", PartType::Part01})
// Use at global namespace scope.
#define RB_ENUM_NAMES(E, ...)                                                             \
    template <>                                                                           \
    struct engine::reflect::EnumNames<E> {                                                \
        static constexpr bool declared = true;                                            \
        static constexpr const char* name = #E;                                           \
        static std::vector<std::pair<std::string, E>> Values() { return {__VA_ARGS__}; } \
    };
