#pragma once
// A perspective (or orthographic) camera looking along its object's +Z.
// Screen points are pixels from the bottom-left of the whole screen (or of the
// target texture), z = distance in front of the camera. Viewport points run
// from (0, 0) to (1, 1) over the camera's own rectangle.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Geometry.h"
#include "engine/render/ResourceFields.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1;  // bit n draws layer n
    float depth = 0.0f;    // lower depths draw first
    Rect rect{0, 0, 1, 1};  // normalized viewport
    bool isMainCamera = false;
    // 0 or more: drawn among the overlays (the interface) at this order instead
    // of with the cameras, for 3D items held over the screens.
    int overlayOrder = -1;
    std::shared_ptr<RenderTexture> targetTexture;

    // The main camera of the current world: the first enabled one marked
    // isMainCamera, else the lowest-depth enabled camera drawing to the screen.
    static Camera* Main();

    // Size of what the camera draws into: the target texture or the screen.
    int TargetWidth() const;
    int TargetHeight() const;
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    float Aspect() const;
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u; }

    Mat4 ProjectionMatrix() const;
    Mat4 WorldToCameraMatrix() const;  // inverse of the camera's pose, scale ignored
    Mat4 ViewProjection() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point, along the view.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    static void DeclareFields(reflect::RecordBuilder<Camera>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

RB_ENUM_NAMES(engine::CameraClearFlags, {"SolidColor", engine::CameraClearFlags::SolidColor},
              {"Depth", engine::CameraClearFlags::Depth}, {"Nothing", engine::CameraClearFlags::Nothing})
