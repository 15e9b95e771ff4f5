#pragma once
// Poses remembered relative to the appliance, so they stay right when the
// appliance turns into another part's working pose in between.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class Group;

class ApplianceSpace {
public:
    ApplianceSpace() = default;
    explicit ApplianceSpace(Group* group);
    void Bind(Group* group);

    engine::Vec3 ToLocal(const engine::Vec3& world) const;
    engine::Vec3 ToWorld(const engine::Vec3& local) const;
    engine::Quat RotationToLocal(const engine::Quat& world) const;
    engine::Quat RotationToWorld(const engine::Quat& local) const;
    engine::Vec3 DirectionToWorld(const engine::Vec3& local) const;

private:
    engine::Transform* Frame() const;
    engine::Ref<Group> group_;
};

}  // namespace game
