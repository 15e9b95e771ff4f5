#pragma once
// Behaviour attached to a game object, with the life cycle
// Awake, OnEnable, Start (before the first Update), Update, LateUpdate,
// OnDisable and OnDestroy.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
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
    // Only Clone copies a component: a fresh one with the declared fields copied over.
    Component(const Component&) = delete;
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

    // Copy for Instantiate: ComponentOf<T> default-constructs a T and copies
    // the enabled flag and T's declared fields; everything else starts fresh.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After a subtree is copied, lets the copy point its references at the copied objects.
    virtual void RemapReferences(const CloneMap&) {}
    // The name the type is registered under for content (ComponentRegistry),
    // else its C++ name.
    const char* TypeName() const;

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

namespace detail {
// Gives a component type its content name (ComponentRegistry does this); the
// first name given stays.
void NameComponentType(std::type_index type, std::string name);

// The declared fields of a ComponentOf<Derived, Base>: Derived's record (its
// bases through Base<B>() in DeclareFields), else the base's when Derived
// declares none; At gives the address that record's accessors take.
template <class Derived, class Base>
struct Declared {
    static constexpr bool own = reflect::detail::HasDeclareFields<Derived>;
    static constexpr bool any = own || reflect::detail::HasDeclareFields<Base>;
    static const reflect::RecordDesc& Record() {
        if constexpr (own) return reflect::RecordOf<Derived>();
        else return reflect::RecordOf<Base>();
    }
    static void* At(Derived* c) {
        if constexpr (own) return c;
        else return static_cast<Base*>(c);
    }
    static const void* At(const Derived* c) {
        if constexpr (own) return c;
        else return static_cast<const Base*>(c);
    }
};
}  // namespace detail

// Base to derive concrete components from: supplies Clone from the declared
// fields, and RemapReferences for them on top of the base's (an override for
// undeclared references should call this one too).
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        using D = detail::Declared<Derived, Base>;
        auto copy = std::make_unique<Derived>();
        copy->SetEnabled(this->Enabled());  // not attached yet: only the flag is set
        if constexpr (D::any) reflect::CopyFields(D::Record(), D::At(copy.get()), D::At(static_cast<const Derived*>(this)));
        return copy;
    }
    void RemapReferences(const CloneMap& map) override {
        using D = detail::Declared<Derived, Base>;
        // The base's own remapping first (hand-written ones included); remapping twice is harmless.
        Base::RemapReferences(map);
        if constexpr (D::any) RemapDeclaredReferences(D::Record(), D::At(static_cast<Derived*>(this)), map);
    }
};

}  // namespace engine
