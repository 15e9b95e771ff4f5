#pragma once
// A canvas: the root of a tree of UI elements, drawn after the 3D cameras in
// order of sortingOrder (higher on top). Its space is screen pixels scaled by
// the scaler's factor: with a 720 x 1280 reference and match-width on a
// 1080-pixel-wide screen, one canvas unit is 1.5 pixels. The canvas object's
// own transform is placed by the canvas so that world space is screen pixels
// (origin bottom-left), which makes hit tests and screen conversions direct.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class MatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{720.0f, 1280.0f};
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 = match the width, 1 = the height, between: a geometric blend
    float scaleFactor = 1.0f;         // for ConstantPixelSize
    float referencePixelsPerUnit = 100.0f;

    static void DeclareFields(reflect::RecordBuilder<CanvasScaler>& f);
    // Pixels per canvas unit for a screen of this size.
    float ComputeScale(const Vec2& screen) const;
};

class Canvas : public ComponentOf<Canvas> {
public:
    int sortingOrder = 0;

    static void DeclareFields(reflect::RecordBuilder<Canvas>& f);

    // Pixels per canvas unit as of the last layout.
    float ScaleFactor() const { return scale_; }
    Vec2 ScreenSize() const { return screen_; }
    // Canvas size in canvas units (the screen divided by the scale).
    Vec2 Size() const { return screen_ / scale_; }
    RectTransform* Rect() const;

    // Lays the canvas out for a screen size: places the root and syncs every
    // element top-down (grids first, then their children).
    void Layout(int screenWidth, int screenHeight);

    // Canvas point: canvas units with the origin at the canvas centre.
    Vec2 ScreenToCanvas(const Vec2& screen) const { return (screen - screen_ * 0.5f) / scale_; }
    Vec2 CanvasToScreen(const Vec2& canvas) const { return canvas * scale_ + screen_ * 0.5f; }
    // Order among canvases registered at the same sortingOrder.
    long RegistrationOrder() const { return registration_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    float scale_ = 1.0f;
    Vec2 screen_{720.0f, 1280.0f};
    long registration_ = 0;
};

// Alpha over a subtree and switches for its buttons and hit tests.
class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void DeclareFields(reflect::RecordBuilder<CanvasGroup>& f);
};

// Product of the enabled groups' alpha from the object up to its canvas.
float GroupAlpha(const GameObject* go);
bool GroupsInteractable(const GameObject* go);
bool GroupsBlockRaycasts(const GameObject* go);

// Screen point to a point in an element's local rectangle space; false when
// the element is edge-on or has zero scale.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screen, Vec2& local);
// Screen point of a point in an element's local space.
Vec2 LocalPointToScreenPoint(const RectTransform& rect, const Vec2& local);

}  // namespace engine::ui

RB_ENUM_NAMES(engine::ui::CanvasScaler::ScaleMode, {"ConstantPixelSize", engine::ui::CanvasScaler::ScaleMode::ConstantPixelSize},
              {"ScaleWithScreenSize", engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize})
RB_ENUM_NAMES(engine::ui::CanvasScaler::MatchMode, {"MatchWidthOrHeight", engine::ui::CanvasScaler::MatchMode::MatchWidthOrHeight},
              {"Expand", engine::ui::CanvasScaler::MatchMode::Expand},
              {"Shrink", engine::ui::CanvasScaler::MatchMode::Shrink})
