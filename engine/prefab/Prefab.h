#pragma once
// Prefabs: JSON descriptions of object trees, loaded once per resource path
// and instantiated as independent copies.
//
//   {
//     "name": "Door",
//     "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 1 },
//     "active": true, "layer": 0,
//     "mesh": ..., "material": ..., "collider": ...,     (sections, see PrefabSections.h)
//     "components": [ { "type": "Hinge", "enabled": true, "fields": { "target": "Handle" } } ],
//     "children": [ { "name": "Handle" }, { "prefab": "Parts/Screw", "name": "Screw1" } ]
//   }
//
// A child with "prefab" copies that prefab's tree; its name, transform, active
// flag and layer may be overridden, and components and children added.
// Object and component references name their target by its path from the
// root ("Handle", "Body/Door"; "" is the root). Problems are reported with the
// file and JSON path (ContentProblems) and the rest of the prefab still loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/prefab/ComponentRegistry.h"

namespace engine {

class World;
class GameObject;
class Transform;

struct PrefabComponent {
    const ComponentRegistry::Entry* entry = nullptr;  // null for section-made unregistered types
    std::shared_ptr<Component> proto;                  // authored state; copied per instance, never changed after load
    // Object reference slots of proto in visiting order (reflect::ForEachCustom).
    struct Target {
        int node = -1;       // -1: no target
        int component = -1;  // index in the target node's components; -1: the object itself
    };
    std::vector<Target> refs;
    std::string place;
};

struct PrefabNode {
    std::string name;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    bool active = true;
    int layer = 0;
    int parent = -1;
    std::vector<int> children;
    std::vector<PrefabComponent> components;
    std::string file;   // where the node was authored (nested prefabs keep their own file)
    std::string place;  // JSON path inside that file
};

class Prefab {
public:
    // The prefab at a resource path ("Effect/Tool/Effect_penQiang"), loaded and
    // checked once, then cached. Null when the file is missing or not valid JSON.
    static std::shared_ptr<const Prefab> Load(std::string_view path);
    // The same without logging a failure: the reason goes to error.
    static std::shared_ptr<const Prefab> TryLoad(std::string_view path, std::string* error);
    // Parses prefab text without caching. Null when it cannot be used at all.
    static std::shared_ptr<const Prefab> Parse(const std::string& text, const std::string& file,
                                               const std::string& resourcePath);
    // Loads and instantiates into the current world; null (with an error logged) when it cannot load.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

    // A new, independent copy; references inside point into the copy.
    GameObject* Instantiate(World& world, Transform* parent = nullptr) const;

    const std::string& ResourcePath() const { return resourcePath_; }
    const std::string& File() const { return file_; }
    const std::vector<PrefabNode>& Nodes() const { return nodes_; }
    // Problems reported while this prefab (not its nested prefabs) was parsed.
    int ProblemCount() const { return problems_; }

private:
    friend class PrefabParser;
    std::string resourcePath_;
    std::string file_;
    std::vector<PrefabNode> nodes_;  // pre-order; node 0 is the root
    int problems_ = 0;
};

// Builds a copy of a prefab a few objects at a time (scene loads over several
// frames). The copy stays asleep until Activate.
class PrefabInstantiation {
public:
    PrefabInstantiation(std::shared_ptr<const Prefab> prefab, World& world, Transform* parent = nullptr);
    ~PrefabInstantiation();
    PrefabInstantiation(const PrefabInstantiation&) = delete;
    PrefabInstantiation& operator=(const PrefabInstantiation&) = delete;

    // Builds up to maxNodes more objects; true once every object is built and linked.
    bool Step(size_t maxNodes);
    bool IsBuilt() const;
    size_t Built() const { return built_.size(); }
    size_t Total() const;
    // Finishes building if needed, wakes the copy with its authored active flag and returns its root.
    // Null when the root was destroyed meanwhile.
    GameObject* Activate();
    GameObject* Root() const;

private:
    void Link();
    std::shared_ptr<const Prefab> prefab_;
    World& world_;
    Ref<GameObject> parent_;
    bool hasParent_ = false;
    std::vector<Ref<GameObject>> built_;
    std::vector<std::vector<Ref<Component>>> components_;
    bool failed_ = false;
    bool linked_ = false;
    bool activated_ = false;
};

}  // namespace engine
