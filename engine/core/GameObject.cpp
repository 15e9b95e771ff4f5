/*
 * Holds components and carries changes of activity down the tree of objects. An object is active
 * in the hierarchy when its own flag and its parent's state are both true; SetActive and
 * reparenting recompute this, and an object's components hear of it before its children do.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* c : transform_.Children()) c->gameObject()->SetLayerRecursively(layer);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = transform_.Find(path);
    return t ? t->gameObject() : nullptr;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_) {
        raw->CallAwake();
        // Awake may have disabled, deactivated or destroyed the component, so all three are
        // checked again.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) raw->NotifyActive(true);
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.Parent();
    // A root counts as having an active parent.
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.Parent();
    RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // An object waiting to be destroyed can still turn inactive but cannot be woken again.
    if (IsDestroyPending() && parentActive) parentActive = activeInHierarchy_;
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    // Set before the callbacks, since NotifyActive reads it to decide about routines.
    activeInHierarchy_ = now;
    // Tells after each callback whether this object still exists.
    Ref<GameObject> self(this);
    // Indexes, not iterators: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (activeInHierarchy_ != now) return;  // a callback flipped us back
        if (c->destroyed_) continue;
        if (now) {
            if (!c->awoken_) c->CallAwake();
            if (!self) return;
            if (c->enabled_ && activeInHierarchy_) c->NotifyActive(true);
        } else {
            c->NotifyActive(false);
        }
        if (!self) return;
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->gameObject()->RefreshActive(activeInHierarchy_);
}

}  // namespace engine
