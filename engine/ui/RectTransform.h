#pragma once
// Layout rectangle of a UI element: anchors in the parent's rectangle, pivot,
// anchored position and size. Scale, rotation and the active flag are the
// object's own transform; the transform's local position is kept equal to the
// anchor reference point plus the anchored position, so tweens that move the
// local position and code that sets the anchored position agree.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine::ui {

// Rectangle in a plane, origin bottom-left, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size minus the anchors' spread over the parent (the size itself when the anchors meet).
    Vec2 sizeDelta{100.0f, 100.0f};

    static void DeclareFields(reflect::RecordBuilder<RectTransform>& f);

    Vec2 AnchoredPosition();
    void SetAnchoredPosition(const Vec2& p);
    // This element's rectangle in its own local space (the pivot at the origin).
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    // Sets the size along an axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(const Vec2& size);
    // Fills the parent: anchors at its corners, no margin.
    void Stretch();
    // The rect transform of the parent object, if it has one.
    RectTransform* ParentRect() const;

    // Corners in world space, counter-clockwise from the bottom-left.
    void GetWorldCorners(Vec3 out[4]) const;
    // Local point (in this rectangle's space) under a world-space point of the UI plane.
    Vec2 WorldToLocal(const Vec3& world) const;
    bool ContainsWorldPoint(const Vec3& world) const { return GetRect().Contains(WorldToLocal(world)); }

    // Moves the local position along with the parent's rectangle; called by the
    // canvas from the root down each frame and by the getters on demand.
    void Sync();

protected:
    void Awake() override { Sync(); }

private:
    Vec2 AnchorReference() const;

    Vec2 anchoredPosition_{0, 0};
    // What Sync last saw, to tell which of field and transform was changed since.
    Vec2 lastRef_{0, 0};
    Vec2 lastAnchored_{0, 0};
    Vec2 lastLocal_{0, 0};
    bool synced_ = false;
};

}  // namespace engine::ui
