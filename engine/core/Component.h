#pragma once
// Behaviour attached to a game object, with the life cycle
// Awake, OnEnable, Start (before the first Update), Update, LateUpdate,
// OnDisable and OnDestroy.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    Component() = default;
    // Copies carry the authored state only, never the attachment or life-cycle flags.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return awoken_; }

    // Delayed calls and routines, run by the world's Scheduler (engine/schedule).
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Deep copy for Instantiate. ComponentOf<T> provides it from T's copy constructor.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a subtree is copied, lets the copy point its references at the copied objects.
    virtual void RemapReferences(const CloneMap&) {}
    virtual const char* TypeName() const { return typeid(*this).name(); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    void CallAwake();
    void NotifyActive(bool active);

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;       // OnDestroy ran
    int registryIndex_ = -1;
};

// Points every declared reference field of a copied component into the copy.
void RemapDeclaredReferences(const reflect::RecordDesc& record, void* object, const CloneMap& map);

// Base to derive concrete components from: supplies Clone through the copy
// constructor, and RemapReferences from the declared fields on top of the
// base's (an override for undeclared references should call this one too).
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    void RemapReferences(const CloneMap& map) override {
        // The base's own remapping first (hand-written ones included); remapping twice is harmless.
        Base::RemapReferences(map);
        if constexpr (reflect::detail::HasDeclareFields<Derived>)
            RemapDeclaredReferences(reflect::RecordOf<Derived>(), static_cast<Derived*>(this), map);
    }
};

}  // namespace engine
