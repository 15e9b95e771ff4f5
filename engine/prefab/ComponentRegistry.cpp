/*
 * Keeps one process-wide table of component types that can be looked up by registered name or by
 * exact C++ type. Add fills both maps: the name map owns each entry, and the type map points into
 * it. The lookups only read, and a miss gives null, so registration has to come before anything
 * searches for the type.
 */
#include "engine/prefab/ComponentRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Tables {
    std::map<std::string, std::unique_ptr<ComponentRegistry::Entry>, std::less<>> byName;
    std::map<std::type_index, const ComponentRegistry::Entry*> byType;  // first name registered
};
Tables& T() {
    static Tables t;
    return t;
}
}  // namespace

bool ComponentRegistry::Add(Entry e) {
    auto& t = T();
    if (auto it = t.byName.find(e.name); it != t.byName.end()) {
        if (it->second->type == e.type) return true;
        Log::Error("ComponentRegistry: the name \"{}\" is taken by another type; {} is not registered", e.name,
                   reflect::detail::Demangle(e.type.name()));
        return false;
    }
    auto owned = std::make_unique<Entry>(std::move(e));
    const Entry* raw = owned.get();
    // emplace leaves an existing pair alone, so a type added under a second name is found by both
    // names, while the type lookup keeps giving the first.
    t.byType.emplace(raw->type, raw);
    detail::NameComponentType(raw->type, raw->name);
    t.byName.emplace(raw->name, std::move(owned));
    return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : it->second.get();
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) {
    auto it = T().byType.find(type);
    return it == T().byType.end() ? nullptr : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Of(const Component& c) { return Find(std::type_index(typeid(c))); }

std::vector<const ComponentRegistry::Entry*> ComponentRegistry::All() {
    std::vector<const Entry*> out;
    for (auto& [name, e] : T().byName) out.push_back(e.get());
    return out;
}

}  // namespace engine
