#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::Name() const {
    static const std::string empty;
    return owner_ ? owner_->Name() : empty;
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !awoken_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    NotifyActive(enabled);
}

void Component::CallAwake() {
    if (awoken_) return;
    awoken_ = true;
    owner_->GetWorld()->Register(this);
    Awake();
}

void Component::NotifyActive(bool active) {
    if (active && !enableNotified_) {
        enableNotified_ = true;
        OnEnable();
    } else if (!active && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

}  // namespace engine
