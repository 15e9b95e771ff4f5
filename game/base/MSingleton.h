#pragma once
// Base of the scene-wide controllers: the first component of T to wake
// registers itself and is reached through T::Instance().
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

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
        if (T* t = _Instance.Get()) return t;
        detail::WarnMissingInstance(typeid(T));
        return nullptr;
    }
    // The registered instance or none, without the warning.
    static T* InstanceOrNull() { return _Instance.Get(); }
    bool IsRegisteredInstance() const { return _Instance.Get() == static_cast<const T*>(this); }
    // Tests and restarts: forget the registered instance.
    static void ResetInstance() { _Instance = nullptr; }

protected:
    // Registration; derived classes that override Awake call this first.
    void Awake() override {
        if (!_Instance) _Instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (IsRegisteredInstance()) _Instance = nullptr;
    }

private:
    // Weak, so a destroyed instance reads as none.
    static inline engine::Ref<T> _Instance;
};

}  // namespace game
