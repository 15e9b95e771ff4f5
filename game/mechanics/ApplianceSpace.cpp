/*
 * Converts points, turns and directions between world space and the frame of a bound group's
 * transform. Each call reads the group's present pose, so a stored local value follows the group
 * when it moves or turns. With no group to read, the conversions return their input unchanged.
 */
#include "game/mechanics/ApplianceSpace.h"

#include "engine/core/Transform.h"
#include "game/appliance/Group.h"

namespace game {

ApplianceSpace::ApplianceSpace(Group* group) : group_(group) {}
void ApplianceSpace::Bind(Group* group) { group_ = group; }

engine::Transform* ApplianceSpace::Frame() const {
    Group* g = group_.Get();
    return g ? g->transform() : nullptr;
}

// Scale is left out: the appliance is only ever moved and turned.
engine::Vec3 ApplianceSpace::ToLocal(const engine::Vec3& world) const {
    // The position comes off before the turn is undone, the reverse order of ToWorld: an unturned
    // frame at (1, 0, 0) maps world (3, 0, 0) to (2, 0, 0).
    engine::Transform* f = Frame();
    return f ? glm::inverse(f->Rotation()) * (world - f->Position()) : world;
}
engine::Vec3 ApplianceSpace::ToWorld(const engine::Vec3& local) const {
    engine::Transform* f = Frame();
    return f ? f->Position() + f->Rotation() * local : local;
}
engine::Quat ApplianceSpace::RotationToLocal(const engine::Quat& world) const {
    engine::Transform* f = Frame();
    return f ? glm::inverse(f->Rotation()) * world : world;
}
engine::Quat ApplianceSpace::RotationToWorld(const engine::Quat& local) const {
    engine::Transform* f = Frame();
    return f ? f->Rotation() * local : local;
}
engine::Vec3 ApplianceSpace::DirectionToWorld(const engine::Vec3& local) const {
    engine::Transform* f = Frame();
    return f ? f->Rotation() * local : local;
}

}  // namespace game
