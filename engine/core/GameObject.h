/*
 * Ties a name, a layer and an active state to one Transform and a list of owned components, and
 * searches those components by type. The typed searches rely on dynamic_cast, so asking for a base
 * class also finds derived components, and they skip entries whose destroyed_ flag is set.
 * Downward searches recurse through the Transform's children, while the upward one follows parent
 * pointers. CloneMap serves copying: copies are entered with Add, then Remap turns pointers to
 * originals into pointers to their copies.
 */
#pragma once
// A named object in the world: active flag, layer, transform and components.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    GameObject(World* world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World* GetWorld() const { return world_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Read before the move, which leaves c empty. The caller gets a non-owning pointer.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Takes ownership of an already built component (prefab loading, cloning).
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, not just for itself.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (T* t = c->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // One vector is handed down the recursion, so matches are appended in depth-first order
        // with no lists to merge.
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object itself and, unlike the downward searches, pays no attention to
        // active state.
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->gameObject()->template GetComponent<T>()) return c;
        return nullptr;
    }
    // Unfiltered: the list can still hold components with destroyed_ set, which GetComponent would
    // skip.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Finds a descendant by path ("Body/Door").
    GameObject* FindChild(std::string_view path) const;

private:
    friend class Transform;
    friend class World;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Transform* c : transform_.Children())
            c->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    // Held by value, so pointers from transform() last as long as this object. Members are
    // destroyed in reverse order, so components_ goes before the transform.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    // Downward searches read this stored result instead of walking up the parents, so it has to be
    // refreshed when activity or the parent changes.
    bool activeInHierarchy_ = true;
    int registryIndex_ = -1;
};

// Maps originals to their copies while a subtree is instantiated.
class CloneMap {
public:
    // Enter all copies before remapping: an original that is not in the map yet counts as outside
    // the subtree and comes back unchanged.
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of an object inside the copied subtree, or the original itself when it lies outside.
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        auto it = map_.find(static_cast<const Object*>(original));
        // Gives null when the copy is not a T.
        return it == map_.end() ? original : dynamic_cast<T*>(it->second);
    }
    // Looks up the owning game object and returns the transform of its copy. The static_cast
    // relies on a game object being mapped to a game object.
    Transform* Remap(Transform* original) const {
        if (!original) return nullptr;
        auto it = map_.find(static_cast<const Object*>(original->gameObject()));
        return it == map_.end() ? original : static_cast<GameObject*>(it->second)->transform();
    }
    Object* RemapObject(Object* original) const {
        if (!original) return nullptr;
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    template <class T>
    Ref<T> Remap(const Ref<T>& original) const {
        // A reference whose object is gone yields null from Get(), so the result is an empty Ref.
        return Ref<T>(Remap(original.Get()));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
