#pragma once
// Base of the scene-wide controllers: the first component of T to wake
// registers itself and is reached through T::Instance().
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"

namespace game {

namespace detail {
// The bare class name of a type ("AdsController"), for warnings.
std::string ShortTypeName(const std::type_info& type);
void WarnMissingInstance(const std::type_info& type);
}  // namespace detail

template <class T>
class MSingleton : public engine::ComponentOf<T> {
public:
    // The registered instance; none, with a warning, before one registered.
    static T* Instance() {
        if (T* t = Registered().Get()) return t;
        detail::WarnMissingInstance(typeid(T));
        return nullptr;
    }
    // The registered instance or none, without the warning.
    static T* InstanceOrNull() { return Registered().Get(); }
    bool IsRegisteredInstance() const { return Registered().Get() == static_cast<const T*>(this); }

protected:
    // Registration; derived classes that override Awake call this first.
    void Awake() override {
        if (!Registered()) Registered() = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (IsRegisteredInstance()) Registered() = nullptr;
    }

private:
    // Weak, so a destroyed instance reads as none; one per type for the
    // process, which the process reset forgets.
    struct Slot {
        engine::Ref<T> _Instance;
    };
    static engine::Ref<T>& Registered() {
        static Slot& slot = engine::ProcessState::Of<Slot>((detail::ShortTypeName(typeid(T)) + ".Instance").c_str());
        return slot._Instance;
    }
};

}  // namespace game
