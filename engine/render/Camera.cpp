/*
 * Turns a camera's settings and its object's pose into matrices, and converts points between
 * world, viewport and screen space. Sizes come from PixelRect, which scales the normalized rect by
 * the target texture or the world's screen. The screen conversions are built on the viewport ones,
 * so a change to the viewport pair reaches both. Enabling the component registers it with the
 * world's RenderSystem, the list that Main searches.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::DeclareFields(reflect::RecordBuilder<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView);
    f.Field("nearClipPlane", &Camera::nearClipPlane);
    f.Field("farClipPlane", &Camera::farClipPlane);
    f.Field("orthographic", &Camera::orthographic);
    f.Field("orthographicSize", &Camera::orthographicSize);
    f.Field("clearFlags", &Camera::clearFlags);
    f.Field("backgroundColor", &Camera::backgroundColor);
    f.Field("cullingMask", &Camera::cullingMask);
    f.Field("depth", &Camera::depth);
    f.Field("isMainCamera", &Camera::isMainCamera);
    f.Field("overlayOrder", &Camera::overlayOrder);
    f.Field("targetTexture", &Camera::targetTexture);
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    RenderSystem* rs = w->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    Camera* fallback = nullptr;
    // The loop runs on after finding a fallback, because a marked camera later in the list still
    // wins. Without a marked one, the list's order decides.
    for (Camera* c : rs->Cameras()) {
        if (c->isMainCamera) return c;
        if (!fallback && !c->targetTexture) fallback = c;
    }
    return fallback;
}

int Camera::TargetWidth() const {
    if (targetTexture) return targetTexture->Width();
    World* w = gameObject() ? gameObject()->GetWorld() : World::CurrentOrNull();
    return w ? w->screenWidth : 720;
}

int Camera::TargetHeight() const {
    if (targetTexture) return targetTexture->Height();
    World* w = gameObject() ? gameObject()->GetWorld() : World::CurrentOrNull();
    return w ? w->screenHeight : 1280;
}

Rect Camera::PixelRect() const {
    float W = static_cast<float>(TargetWidth()), H = static_cast<float>(TargetHeight());
    return {rect.x * W, rect.y * H, rect.width * W, rect.height * H};
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    // A 720 by 1280 screen with the full rect gives 0.5625. An empty rect gives 1, avoiding a
    // division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = h * Aspect();
        // With size 5 and aspect 0.5625, w is 2.8125, so the view is 5.625 units wide and 10 high.
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, Aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::WorldToCameraMatrix() const {
    Mat4 pose = glm::translate(Mat4(1.0f), transform()->Position()) * glm::mat4_cast(transform()->Rotation());
    return glm::inverse(pose);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 view = Vec3(WorldToCameraMatrix() * Vec4(world, 1.0f));
    Vec4 clip = ProjectionMatrix() * Vec4(view, 1.0f);
    float w = orthographic ? 1.0f : clip.w;
    // A point behind the camera divides by a negative depth, mirroring like a lens would.
    if (std::abs(w) < 1e-12f) w = 1e-12f;
    Vec2 ndc = Vec2(clip) / w;
    // z keeps the view-space distance rather than the clip depth, so ViewportToWorldPoint can take
    // the result straight back.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, vp.z};
    } else {
        // t is the half height of the view at distance 1: about 0.577 for 60 degrees, so the top
        // edge at distance 10 lies 5.77 units up.
        float t = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
        view = {nx * vp.z * t * Aspect(), ny * vp.z * t, vp.z};
    }
    return transform()->Position() + transform()->Rotation() * view;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    Rect r = PixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vec3& vp) const {
    Vec3 a = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(a, transform()->Forward());
    // Perspective rays fan out, so a second point one unit deeper gives the direction; Ray
    // normalizes the difference.
    Vec3 b = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1.0f});
    return Ray(a, b - a);
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() { gameObject()->GetWorld()->GetSystem<RenderSystem>().Add(this); }
void Camera::OnDisable() {
    // The null test makes disabling harmless in a world that has no RenderSystem.
    if (auto* rs = gameObject()->GetWorld()->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine
