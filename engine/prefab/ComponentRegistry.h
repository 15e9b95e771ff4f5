#pragma once
// Component types by name, for prefabs, dumps and the developer panel.
// Each module registers its components in an explicit function called at
// start-up (static registration objects would be dropped from static libraries):
//   void RegisterToolComponents() { ComponentRegistry::Register<Screwdriver>("Screwdriver"); }
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = std::type_index(typeid(void));
        const reflect::RecordDesc* record = nullptr;  // null for a type without declared fields
        std::function<std::unique_ptr<Component>()> create;
        // The address the record's accessors expect for a component of this type.
        std::function<void*(Component*)> fields;
        std::function<const void*(const Component*)> fieldsConst;
    };

    // Registering the same type under the same name again is harmless; a name
    // taken by another type is refused with an error. The first name a type
    // gets is its Component::TypeName().
    template <class T>
    static bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        Entry e;
        e.name = std::move(name);
        e.type = std::type_index(typeid(T));
        if constexpr (reflect::detail::HasDeclareFields<T>) e.record = &reflect::RecordOf<T>();
        e.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        e.fields = [](Component* c) -> void* { return static_cast<T*>(c); };
        e.fieldsConst = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
        return Add(std::move(e));
    }

    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);
    // The entry of a component's exact type; null when unregistered.
    static const Entry* Of(const Component& c);
    static std::vector<const Entry*> All();  // by name

private:
    static bool Add(Entry e);
};

}  // namespace engine
