#pragma once
// Prefab node sections beside "components" ("mesh", "material", "materials",
// "collider"): a module that owns those components registers how a section
// becomes component prototypes on the node. Sections run in their order,
// before the node's own components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefab/FieldCodec.h"
#include "engine/prefab/Prefab.h"

namespace engine {

struct PrefabSectionContext {
    FieldReader& reader;  // reports problems for the prefab's file
    PrefabNode& node;
    std::string place;    // JSON path of the section

    // The node's prototype of type T, added (and registered entry attached when known) on first use.
    template <class T>
    T& Get() {
        for (auto& c : node.components)
            if (auto* t = dynamic_cast<T*>(c.proto.get())) return *t;
        PrefabComponent pc;
        pc.entry = ComponentRegistry::Find(std::type_index(typeid(T)));
        auto owned = std::make_shared<T>();
        T& ref = *owned;
        pc.proto = std::move(owned);
        pc.place = place;
        node.components.push_back(std::move(pc));
        return ref;
    }
    void Problem(const std::string& at, std::string message) { reader.Problem(at, std::move(message)); }
};

class PrefabSections {
public:
    using Handler = std::function<void(const Json& value, PrefabSectionContext& ctx)>;
    static void Register(std::string key, int order, Handler handler);
    struct Section {
        std::string key;
        int order;
        Handler handler;
    };
    static const Section* Find(std::string_view key);
    static std::vector<std::string> Keys();
};

}  // namespace engine
