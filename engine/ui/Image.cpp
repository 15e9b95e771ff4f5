/*
 * Builds the quads and triangles of an image from its rectangle, sprite and fill settings, and
 * holds the small shared parts of the graphic base class. PopulateMesh reads the current
 * rectangle, narrows it when the aspect is kept, and hands it to the simple, sliced or filled
 * path. The paths fall back on one another: slicing without a border draws a plain quad, and a
 * straight fill of a bordered sprite is sliced at its filled length. Meshes are computed from the
 * fields on each call and nothing is kept from one to the next.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

Vec2 UvAt(const Rect& r, const Vec4& uv, const Vec2& p) {
    // The lower bound on the size avoids a division by zero when the rectangle has no width or
    // height.
    Vec2 t = (p - r.Min()) / glm::max(r.Size(), Vec2(1e-6f));
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

// Where a ray from the centre of r at the given angle leaves r.
Vec2 PointOnRect(const Rect& r, float radians) {
    Vec2 c = r.Center(), h = r.Size() * 0.5f;
    Vec2 d(std::cos(radians), std::sin(radians));
    // Distances along the ray to the vertical and horizontal sides; the nearer one is where it
    // leaves. A direction parallel to a pair of sides gets a huge distance, so the other pair
    // decides: half size 50 by 20 at angle 0 gives 50 against 1e30.
    float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}
}  // namespace

void Graphic::DeclareFields(reflect::RecordBuilder<Graphic>& f) {
    f.Field("color", &Graphic::color);
    f.Field("raycastTarget", &Graphic::raycastTarget);
}

// Looked up on each call and null without a game object or the component, so callers must check
// the result.
RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr; }
Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

void Image::DeclareFields(reflect::RecordBuilder<Image>& f) {
    f.Base<Graphic>();
    f.Field("sprite", &Image::spritePath, "resource path of the sprite, such as UI/Coin");
    f.Field("type", &Image::type);
    f.Field("fillMethod", &Image::fillMethod);
    f.Field("fillOrigin", &Image::fillOrigin);
    f.Field("fillClockwise", &Image::fillClockwise);
    f.Field("fillAmount", &Image::fillAmount);
    f.Field("preserveAspect", &Image::preserveAspect);
    f.Field("fillCenter", &Image::fillCenter);
}

void Image::Awake() {
    // A sprite set from code before waking wins over the path.
    if (!sprite_ && !spritePath.empty()) SetSprite(spritePath);
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    if (sprite_) spritePath = sprite_->name;
}

void Image::SetSprite(const std::string& path) {
    spritePath = path;
    sprite_ = path.empty() ? nullptr : Sprites::Get(path);
}

void Image::SetFillAmount(float v) { fillAmount = math::Clamp01(v); }

std::shared_ptr<Texture> Image::MainTexture() const { return sprite_ ? sprite_->texture : nullptr; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    // With the anchors together the parent's size no longer contributes, so sizeDelta is the size
    // itself.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite_->size;
}

void Image::PopulateMesh(UIMesh& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    // Without a sprite the quad spans the whole 0 to 1 range.
    Vec4 uv = sprite_ ? sprite_->uv : Vec4(0, 0, 1, 1);
    const Color& c = color;
    if (type != Type::Sliced && preserveAspect && sprite_ && sprite_->size.x > 0 && sprite_->size.y > 0 && r.width > 0 &&
        r.height > 0) {
        // Shrinks one side to the sprite's aspect and shares the freed space by the pivot, which
        // keeps the pivot at the local origin. A square sprite in a 200 by 100 rectangle gets w =
        // 100, and with pivot.x 0.5 the left edge moves from -100 to -50.
        float spriteAspect = sprite_->size.x / sprite_->size.y;
        if (spriteAspect > r.width / r.height) {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * rt->pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * rt->pivot.x;
            r.width = w;
        }
    }
    switch (type) {
        case Type::Simple: PopulateSimple(out, r, uv, c); break;
        case Type::Sliced: PopulateSliced(out, r, uv, c); break;
        case Type::Filled: PopulateFilled(out, r, uv, c); break;
    }
}

void Image::PopulateSimple(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const {
    out.AddRect(r.Min(), r.Max(), uv, c);
}

void Image::PopulateSliced(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const {
    if (!sprite_ || !sprite_->HasBorder()) {
        PopulateSimple(out, r, uv, c);
        return;
    }
    Vec4 b = sprite_->border;  // l, b, r, t in pixels = canvas units at the reference scale
    // Borders wider than the rectangle shrink together so the corners still meet.
    float sx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
    // Borders of 30 and 30 in a height of 40 scale by 2/3 to 20 each, which leaves the middle row
    // no height.
    float sy = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
    float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    // At least one pixel, because the border is divided by this size below.
    Vec2 sz = glm::max(sprite_->size, Vec2(1.0f));
    float du = uv.z - uv.x, dv = uv.w - uv.y;
    // Uses the unscaled border, so shrunk borders squeeze their texels instead of cropping them. A
    // 64 pixel sprite with borders of 16 over the full range is cut at 0, 0.25, 0.75 and 1.
    float us[4] = {uv.x, uv.x + du * b.x / sz.x, uv.z - du * b.z / sz.x, uv.z};
    float vs[4] = {uv.y, uv.y + dv * b.y / sz.y, uv.w - dv * b.w / sz.y, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // A zero border or a squeezed-out middle leaves strips without extent, which need no
            // quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
        }
}

void Image::PopulateFilled(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const {
    float f = math::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vec2 mn = r.Min(), mx = r.Max();
        Vec4 q = uv;
        float uvMin = axis == 0 ? uv.x : uv.y, uvMax = axis == 0 ? uv.z : uv.w;
        if (sprite_ && sprite_->HasBorder()) {
            // A bordered sprite (a rounded bar) keeps its corners at the filled length instead of being cropped.
            if (fillOrigin == 0)
                mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * f;
            else
                mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * f;
            PopulateSliced(out, Rect{mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}, uv, c);
            return;
        }
        if (fillOrigin == 0) {
            mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * f;
            (axis == 0 ? q.z : q.w) = uvMin + (uvMax - uvMin) * f;
        } else {
            // The texture range is cut by the same fraction as the rectangle, so the picture is
            // cropped, not squashed. A 200 wide bar at 0.25 from the right keeps its last 50 units
            // and u from 0.75 to 1. Any origin other than 0 counts as the far edge.
            mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * f;
            (axis == 0 ? q.x : q.y) = uvMax - (uvMax - uvMin) * f;
        }
        out.AddRect(mn, mx, q, c);
        return;
    }
    // A full turn covers the whole rectangle, so one quad replaces the fan.
    if (f >= 1.0f) {
        PopulateSimple(out, r, uv, c);
        return;
    }
    // Radial: a fan from the centre through the rectangle's edge, from the
    // origin's direction round by f of a full turn.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    // The clamp keeps an out-of-range origin from reading past the table.
    float start = kStart[std::clamp(fillOrigin, 0, 3)] * math::kDeg2Rad;
    // With y up, angles grow counter-clockwise, so a clockwise sweep runs negative.
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = f * 2.0f * math::kPi;
    Vec2 ctr = r.Center();
    std::vector<float> angles{0.0f};
    Vec2 h = r.Size() * 0.5f;
    // A corner inside the sweep needs its own vertex, or the triangle spanning it would cut the
    // corner off.
    for (Vec2 corner : {Vec2(h.x, h.y), Vec2(-h.x, h.y), Vec2(-h.x, -h.y), Vec2(h.x, -h.y)}) {
        float a = std::atan2(corner.y, corner.x);
        // Angle from the start to the corner, measured in the sweep's direction; the added 4 pi
        // keeps fmod's input positive. On a square filled clockwise from the bottom, the
        // bottom-left corner lies at 45 degrees, so f = 0.25 (90 degrees) takes in that corner
        // alone and gives two triangles.
        float rel = std::fmod((a - start) * dir + 4.0f * math::kPi, 2.0f * math::kPi);
        if (rel > 1e-5f && rel < sweep) angles.push_back(rel);
    }
    angles.push_back(sweep);
    // The corners are visited in a fixed order, while the fan needs neighbouring angles side by
    // side.
    std::sort(angles.begin(), angles.end());
    auto vert = [&](const Vec2& p) { return UIVertex{Vec3(p, 0), UvAt(r, uv, p), c}; };
    UIVertex centre = vert(ctr);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 a = PointOnRect(r, start + dir * angles[i]);
        Vec2 b = PointOnRect(r, start + dir * angles[i + 1]);
        out.AddTriangle(centre, vert(a), vert(b));
    }
}

void InputBlocker::Awake() {
    // The hit test ignores the rectangle; stretching only makes it match the parent's.
    if (RectTransform* rt = rectTransform()) rt->Stretch();
}

}  // namespace engine::ui
