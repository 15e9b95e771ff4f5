/*
 * Works out how many screen pixels one canvas unit covers, places the canvas root to match, and
 * brings the elements below it up to date. Layout stores screen_ and scale_, which the inline
 * conversions in the header read, so those answer for the last layout. The group queries are
 * separate: they climb from an object through its parents and combine the CanvasGroups they meet.
 * The point conversions at the end rely on world space being screen pixels.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void CanvasScaler::DeclareFields(reflect::RecordBuilder<CanvasScaler>& f) {
    f.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    f.Field("referenceResolution", &CanvasScaler::referenceResolution);
    f.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    f.Field("scaleFactor", &CanvasScaler::scaleFactor);
    f.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

// The result is a divisor in Layout, so unusable sizes or factors fall back to 1 instead of giving
// zero or infinity.
float CanvasScaler::ComputeScale(const Vec2& screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case MatchMode::MatchWidthOrHeight: {
            // Blend in log space so a weight of 0.5 treats halving and doubling alike.
            float w = math::Clamp01(matchWidthOrHeight);
            // With sx = 2, sy = 0.5 and w = 0.5 the logs 1 and -1 blend to 0, giving scale 1; a
            // plain average would give 1.25.
            return std::exp2(math::Lerp(std::log2(sx), std::log2(sy), w));
        }
        // On a 1080 x 2400 screen with a 720 x 1280 reference the ratios are 1.5 and 1.875. Expand
        // takes 1.5, a 720 x 1600 canvas that holds the whole reference; Shrink takes 1.875, a 576
        // x 1280 canvas that stays within it.
        case MatchMode::Expand: return std::min(sx, sy);
        case MatchMode::Shrink: return std::max(sx, sy);
    }
    return 1.0f;
}

void Canvas::DeclareFields(reflect::RecordBuilder<Canvas>& f) { f.Field("sortingOrder", &Canvas::sortingOrder); }

void CanvasGroup::DeclareFields(reflect::RecordBuilder<CanvasGroup>& f) {
    f.Field("alpha", &CanvasGroup::alpha);
    f.Field("interactable", &CanvasGroup::interactable);
    f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

RectTransform* Canvas::Rect() const { return gameObject()->GetComponent<RectTransform>(); }

void Canvas::OnEnable() {
    if (World* w = gameObject()->GetWorld()) w->GetSystem<UISystem>().Register(this);
}
void Canvas::OnDisable() {
    if (World* w = gameObject()->GetWorld())
        if (UISystem* s = w->FindSystem<UISystem>()) s->Unregister(this);
}

namespace {
// Parents go before children because a child's rectangle depends on its parent's. An inactive
// object cuts off its whole subtree.
void SyncTree(Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->ActiveSelf()) return;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) rt->Sync();
    // Runs after the object's own Sync, so the grid has its current size, and before the descent,
    // so the children sync with the cells they were given.
    if (GridLayoutGroup* g = go->GetComponent<GridLayoutGroup>(); g && g->IsActiveAndEnabled()) g->Arrange();
    for (Transform* c : t->Children()) SyncTree(c);
}
}  // namespace

void Canvas::Layout(int screenWidth, int screenHeight) {
    // At least one pixel each way, so a minimised window cannot produce a zero-sized canvas.
    screen_ = Vec2(static_cast<float>(std::max(screenWidth, 1)), static_cast<float>(std::max(screenHeight, 1)));
    CanvasScaler* scaler = gameObject()->GetComponent<CanvasScaler>();
    scale_ = scaler ? scaler->ComputeScale(screen_) : 1.0f;
    RectTransform* rt = Rect();
    if (!rt) rt = gameObject()->AddComponent<RectTransform>();
    // Only a top-level canvas owns its placement; a nested one is laid out by its parent.
    if (!transform()->Parent() || !transform()->Parent()->gameObject()->GetComponentInParent<Canvas>()) {
        rt->anchorMin = rt->anchorMax = Vec2(0.0f);
        rt->pivot = Vec2(0.5f);
        // For a 1080 x 1920 screen at scale 1.5 the size is 720 x 1280 units, centred at pixel
        // (540, 960).
        rt->sizeDelta = screen_ / scale_;
        rt->SetAnchoredPosition(screen_ * 0.5f);
        Transform* t = transform();
        if (t->LocalScale() != Vec3(scale_, scale_, 1.0f)) t->SetLocalScale(Vec3(scale_, scale_, 1.0f));
        if (t->LocalRotation() != Quat(1, 0, 0, 0)) t->SetLocalRotation(Quat(1, 0, 0, 0));
    }
    for (Transform* c : transform()->Children()) SyncTree(c);
}

namespace {
template <class F>
bool WalkGroups(const GameObject* go, F&& f) {
    // A null object skips the loop and counts as having no groups: alpha 1, interactable, blocking
    // raycasts.
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->Parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!f(*g)) return false;
            // Checked after f, so the group that cuts off its parents still counts itself.
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}
}  // namespace

float GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}
bool GroupsInteractable(const GameObject* go) {
    return WalkGroups(go, [](const CanvasGroup& g) { return g.interactable; });
}
bool GroupsBlockRaycasts(const GameObject* go) {
    return WalkGroups(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screen, Vec2& local) {
    Vec2 p = rect.WorldToLocal(Vec3(screen, 0.0f));
    // NaN marks a point with no local equivalent; local is then left untouched.
    if (std::isnan(p.x) || std::isnan(p.y)) return false;
    local = p;
    return true;
}

Vec2 LocalPointToScreenPoint(const RectTransform& rect, const Vec2& local) {
    Vec3 w = rect.transform()->TransformPoint(Vec3(local, 0.0f));
    return {w.x, w.y};
}

}  // namespace engine::ui
