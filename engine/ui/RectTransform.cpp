/*
 * Computes a UI element's rectangle from its anchors and keeps its anchored position and its
 * transform's local position in agreement. Sizes are worked out on demand by walking up the
 * parents, while positions are stored twice and reconciled by Sync. Code that changes the anchors
 * should call Sync afterwards, or the transform stays at the old reference point until the next
 * one.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::ui {

void RectTransform::DeclareFields(reflect::RecordBuilder<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin);
    f.Field("anchorMax", &RectTransform::anchorMax);
    f.Field("pivot", &RectTransform::pivot);
    f.Field("anchoredPosition", &RectTransform::anchoredPosition_);
    f.Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = transform() ? transform()->Parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::GetRect() const {
    Vec2 parentSize(0.0f);
    // Recurses up the parents and ends at one without a parent rectangle, where sizeDelta alone
    // gives the size. With a parent 400 wide, anchors 0 to 1 and sizeDelta -20, the width is 380
    // and a centred pivot puts x at -190.
    if (RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = ParentRect();
    if (!p) return Vec2(0.0f);
    Rect pr = p->GetRect();
    // The pivot picks the point between the anchors: for a parent spanning -200 to 200, anchors 0
    // to 1 and pivot 0.25 give -100.
    return pr.Min() + pr.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Sync() {
    Transform* t = transform();
    if (!t) return;
    Vec3 lp = t->LocalPosition();
    Vec2 local(lp.x, lp.y);
    Vec2 ref = AnchorReference();
    // A moved transform (a tween, SetLocalPosition) wins over a stale field;
    // a written field (prefab, SetAnchoredPosition) wins over the transform.
    if (synced_ && anchoredPosition_ == lastAnchored_ && local != lastLocal_) anchoredPosition_ = local - lastRef_;
    // When only the parent's rectangle changed, the anchored position is kept and the element
    // follows the new reference.
    Vec2 want = ref + anchoredPosition_;
    if (want != local) t->SetLocalPosition(Vec3(want, lp.z));
    lastRef_ = ref;
    lastAnchored_ = anchoredPosition_;
    lastLocal_ = want;
    synced_ = true;
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& p) {
    // Takes in a pending transform move first. Otherwise, setting the value the field already had
    // would look like no change, and the second Sync would adopt the moved transform instead of p.
    Sync();
    anchoredPosition_ = p;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vec2 parentSize(0.0f);
    if (RectTransform* p = ParentRect()) parentSize = p->GetRect().Size();
    // The inverse of GetRect: size 150 in a parent of 400 with anchors 0 to 0.5 stores 150 - 200 =
    // -50.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetSize(const Vec2& size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::Stretch() {
    // As in SetAnchoredPosition, a pending move is settled first so that it cannot override the
    // zero written below.
    Sync();
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    sizeDelta = Vec2(0.0f);
    anchoredPosition_ = Vec2(0.0f);
    Sync();
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    Rect r = GetRect();
    const Mat4& m = transform()->LocalToWorldMatrix();
    Vec2 c[4] = {r.Min(), {r.x + r.width, r.y}, r.Max(), {r.x, r.y + r.height}};
    for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(c[i], 0.0f, 1.0f));
}

Vec2 RectTransform::WorldToLocal(const Vec3& world) const {
    // Where a ray along +Z through the point meets this element's plane: the
    // element may be rotated or flipped in depth, so solve in its own x-y.
    const Mat4& m = transform()->LocalToWorldMatrix();
    // Matrices are indexed column first, so these four are the x-y part of the local axes,
    // inverted below as a 2 by 2 system.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    // The element is edge-on or scaled to nothing. NaN fails the comparisons in Rect::Contains, so
    // such an element is not hit.
    if (std::abs(det) < 1e-12f) return Vec2(NAN, NAN);
    float px = world.x - m[3][0], py = world.y - m[3][1];
    return {(d * px - b * py) / det, (a * py - c * px) / det};
}

}  // namespace engine::ui
