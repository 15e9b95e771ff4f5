/*
 * Stores a pose relative to the parent together with plain pointers to the parent and children,
 * and derives world-space values from them. Rotation is held as a quaternion, and the Euler
 * accessors convert to and from it. The direction helpers use the world rotation alone, while
 * conversions of points go through the cached matrix or its inverse. GameObject and World are
 * friends, so code there that writes the links or the pose directly has to keep both sides of a
 * link matching and mark the cache stale itself.
 */
#pragma once
// Position, rotation and scale of a game object relative to its parent, and the
// hierarchy itself. World matrices are cached and recomputed when dirty.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* Parent() const { return parent_; }
    Transform* Root();
    size_t ChildCount() const { return children_.size(); }
    // An index past the end gives nullptr: with 3 children, GetChild(3) returns nullptr.
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Finds a descendant by a '/'-separated path of names ("Body/Door/Handle").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Re-parents; worldPositionStays keeps the world pose, otherwise the local values stay.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    // Derived from the quaternion, so the angles may differ from those last set while describing
    // the same rotation.
    Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }
    void SetLocalPose(const Vec3& p, const Quat& q);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    // Scale plays no part here, so a unit rotation gives an axis of length 1.
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    const Mat4& LocalToWorldMatrix() const;
    // Inverts the matrix on each call, so keep the result when converting many points. A zero
    // scale on an axis leaves no usable inverse.
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

    // Bumped on every change of this transform or an ancestor; lets caches notice moves.
    unsigned long Version() const;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    // Does not own the children; World does. The order matters, since cloning and teardown walk
    // it.
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    // The first component is w, so this is the identity rotation.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    // Starts true because the identity in world_ has not been computed from the pose yet.
    mutable bool worldDirty_ = true;
    unsigned long version_ = 0;
};

}  // namespace engine
