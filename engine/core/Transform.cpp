/*
 * Keeps each transform's pose relative to its parent and derives world values on demand. Setters
 * store local values and call MarkDirty; LocalToWorldMatrix rebuilds the cached matrix at the next
 * read, parents first. A transform without a parent is ordered in the world's root list instead of
 * a parent's child list, so hierarchy changes must keep parent_ and those lists in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Takes one name per level, and the first sibling with that name wins without backtracking.
// "Body/Door" finds Body among the children, then Door among Body's. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_->Name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        // Needed to end on the last part: npos + 1 wraps to 0, so remove_prefix would remove
        // nothing and the loop would go on.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which lets SetParent also refuse to parent an object to
// itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->GetWorld()->RootList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->GetWorld()->MutableRootList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index applies to the list after removal: moving A to 2 in A, B, C, D gives B, C, A, D.
    // An index equal to the size appends.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Leaves the transform in no list at all, so the caller must insert it somewhere, as SetParent
// does.
void Transform::DetachFromParent() {
    auto& list = parent_ ? parent_->children_ : owner_->GetWorld()->MutableRootList();
    std::erase(list, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Setting the same parent again changes nothing, not even the sibling order.
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values depend on the old parent chain, so they must be read before detaching.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        owner_->GetWorld()->MutableRootList().push_back(this);
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * wr);
            Vec3 ps = parent->LossyScale();
            // Divides per axis: world scale 6 under a parent scale of 2 gives 3. An axis where the
            // parent's scale is 0 gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // Comes last, so the owner sees the new parent and the final pose.
    owner_->OnParentChanged();
}

void Transform::MarkDirty() {
    // Children of a dirty transform are dirty too; stop where already marked.
    ++version_;
    if (worldDirty_) return;  // a dirty transform's descendants are dirty already
    worldDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// MarkDirty may stop before reaching descendants, so the ancestors' counters are added here. With
// 3 on the root and 2 on its child, the child reports 5, and 6 after the root moves.
unsigned long Transform::Version() const {
    unsigned long v = 0;
    for (const Transform* t = this; t; t = t->parent_) v += t->version_;
    return v;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}
void Transform::SetLocalPose(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

const Mat4& Transform::LocalToWorldMatrix() const {
    if (worldDirty_) {
        // Scale applies first, then rotation, then translation.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        // The recursion cleans the ancestors first, so a clean transform never sits below a dirty
        // one. MarkDirty's early stop depends on this.
        world_ = parent_ ? parent_->LocalToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorldMatrix()[3]); }

// Multiplies the local rotations up the chain rather than reading the matrix, whose axes also
// carry scale.
Quat Transform::Rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return glm::normalize(q);
}

// A per-axis product that ignores rotation: (3, 3, 3) under (2, 1, 1) gives (6, 3, 3).
Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

// w = 1 includes the translation; the vector versions use 0 to leave it out but still apply scale.
Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(p, 1.0f));
}
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(LocalToWorldMatrix() * Vec4(v, 0.0f)); }
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(glm::inverse(LocalToWorldMatrix()) * Vec4(v, 0.0f));
}

void Transform::Translate(const Vec3& d, Space space) {
    if (space == Space::Self)
        SetPosition(Position() + TransformDirection(d));
    else
        SetPosition(Position() + d);
}

void Transform::Rotate(const Vec3& e, Space space) {
    Quat r = math::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = glm::angleAxis(degrees * math::kDeg2Rad, glm::normalize(axis));
    // Orbits the offset from the point: (1, 0, 0) turned 90 degrees about +Y around the origin
    // lands at (0, 0, -1).
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Transform::LookAt(const Vec3& p, const Vec3& up) {
    Vec3 d = p - Position();
    // A target at this position gives no direction to normalize, so the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, up));
}

}  // namespace engine
