/*
 * Runs a component's state changes and passes its timed calls on to the world's scheduler. Flags
 * record what has already happened, so that Awake runs once and OnEnable and OnDisable alternate,
 * whether the game object or SetEnabled asks for the change. Type names and the remapping of
 * copied references are handled here as well.
 */
#include "engine/core/Component.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

void RemapDeclaredReferences(const reflect::RecordDesc& record, void* object, const CloneMap& map) {
    reflect::ForEachCustom(record, object, [&](const reflect::TypeDesc& t, void* value) {
        // Custom types without reference accessors and null references are left alone.
        if (!t.getRef) return;
        if (Object* o = t.getRef(value)) t.setRef(value, map.RemapObject(o));
    });
}

namespace {
struct TypeNames {
    std::unordered_map<std::type_index, std::string> registered;
    std::unordered_map<std::type_index, std::string> demangled;  // unregistered types, on first ask
};
TypeNames& Names() {
    static TypeNames n;
    return n;
}
}  // namespace

void detail::NameComponentType(std::type_index type, std::string name) {
    // emplace does nothing for a type already present, which keeps the first name.
    Names().registered.emplace(type, std::move(name));
}

const char* Component::TypeName() const {
    // Map nodes stay put, so the text outlives later registrations.
    TypeNames& n = Names();
    const std::type_index type(typeid(*this));
    if (auto it = n.registered.find(type); it != n.registered.end()) return it->second.c_str();
    // The registered names are searched first, so a type registered after being asked about still
    // gets its content name from then on.
    auto [it, added] = n.demangled.try_emplace(type);
    if (added) it->second = reflect::detail::Demangle(type.name());
    return it->second.c_str();
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::Name() const {
    // Static because the function returns a reference.
    static const std::string empty;
    return owner_ ? owner_->Name() : empty;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Only the flag changes here; when the object becomes active later, it reads the flag and
    // calls OnEnable if it is set.
    if (!owner_ || !awoken_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    NotifyActive(enabled);
}

void Component::CallAwake() {
    if (awoken_) return;
    // Set before Awake so that a nested call, such as Awake activating its own object, does not
    // run it twice.
    awoken_ = true;
    owner_->GetWorld()->Register(this);
    Awake();
}

void Component::NotifyActive(bool active) {
    if (active && !enableNotified_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable is answered with
        // OnDisable.
        enableNotified_ = true;
        OnEnable();
    } else if (!active && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
        // Routines end with their object's activity, not with the component's enabled flag.
        if (owner_ && !owner_->ActiveInHierarchy()) StopAllRoutines();
    }
}

namespace {
// Calls that add work pass create as true; cancelling and asking pass false and take null to mean
// that nothing is scheduled.
Scheduler* SchedulerOf(const Component& c, bool create) {
    World* w = c.gameObject() ? c.gameObject()->GetWorld() : nullptr;
    if (!w) return nullptr;
    return create ? &w->GetSystem<Scheduler>() : w->FindSystem<Scheduler>();
}
}  // namespace

// name is moved only when a scheduler exists, so the error can still print it.
void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    if (Scheduler* s = SchedulerOf(*this, true))
        s->Invoke(this, std::move(name), delay, std::move(fn));
    else
        Log::Error("Invoke '{}': the component is not attached to an object", name);
}
void Component::InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
    if (Scheduler* s = SchedulerOf(*this, true))
        s->InvokeRepeating(this, std::move(name), delay, interval, std::move(fn));
    else
        Log::Error("InvokeRepeating '{}': the component is not attached to an object", name);
}
void Component::CancelInvoke(std::string_view name) {
    if (Scheduler* s = SchedulerOf(*this, false)) s->CancelInvoke(this, name);
}
void Component::CancelInvoke() {
    if (Scheduler* s = SchedulerOf(*this, false)) s->CancelInvoke(this);
}
bool Component::IsInvoking(std::string_view name) const {
    Scheduler* s = SchedulerOf(*this, false);
    return s && s->IsInvoking(this, name);
}
bool Component::IsInvoking() const {
    Scheduler* s = SchedulerOf(*this, false);
    return s && s->IsInvoking(this);
}
RoutineHandle Component::StartRoutine(Routine routine) {
    if (Scheduler* s = SchedulerOf(*this, true)) return s->StartRoutine(this, std::move(routine));
    Log::Error("StartRoutine: the component is not attached to an object");
    return {};
}
void Component::StopRoutine(const RoutineHandle& handle) {
    if (Scheduler* s = SchedulerOf(*this, false)) s->StopRoutine(handle);
}
void Component::StopAllRoutines() {
    if (Scheduler* s = SchedulerOf(*this, false)) s->StopAllRoutines(this);
}

}  // namespace engine
