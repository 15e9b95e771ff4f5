#pragma once
// An image: a sprite drawn simple, nine-sliced or filled (horizontal,
// vertical or radial 360 degrees, with an origin, a direction and an amount).
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public ComponentOf<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    bool fillCenter = true;
    std::string spritePath;  // resource path; resolved when woken or set

    static void DeclareFields(reflect::RecordBuilder<Image>& f);

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    void SetSprite(const std::string& path);
    void SetFillAmount(float v);

    void PopulateMesh(UIMesh& out) const override;
    std::shared_ptr<Texture> MainTexture() const override;
    void SetNativeSize() override;

protected:
    void Awake() override;

private:
    void PopulateSimple(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const;
    void PopulateSliced(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const;
    void PopulateFilled(UIMesh& out, const Rect& r, const Vec4& uv, const Color& c) const;

    std::shared_ptr<Sprite> sprite_;
};

// A texture or render texture shown whole (or a uv rectangle of it), for 3D previews.
class RawImage : public ComponentOf<RawImage, Graphic> {
public:
    Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in texture coordinates
    std::string texturePath;

    static void DeclareFields(reflect::RecordBuilder<RawImage>& f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    void PopulateMesh(UIMesh& out) const override;
    std::shared_ptr<Texture> MainTexture() const override { return texture_; }
    void SetNativeSize() override;

protected:
    void Awake() override;

private:
    std::shared_ptr<Texture> texture_;
};

// Invisible, full-screen hit target that swallows every touch below it in
// draw order (screens use it while they animate).
class InputBlocker : public ComponentOf<InputBlocker, Graphic> {
public:
    static void DeclareFields(reflect::RecordBuilder<InputBlocker>& f) { f.Base<Graphic>(); }
    void PopulateMesh(UIMesh&) const override {}
    bool Raycast(const Vec2&) const override { return true; }

protected:
    void Awake() override;
};

}  // namespace engine::ui

RB_ENUM_NAMES(engine::ui::Image::Type, {"Simple", engine::ui::Image::Type::Simple},
              {"Sliced", engine::ui::Image::Type::Sliced}, {"Filled", engine::ui::Image::Type::Filled})
RB_ENUM_NAMES(engine::ui::Image::FillMethod, {"Horizontal", engine::ui::Image::FillMethod::Horizontal},
              {"Vertical", engine::ui::Image::FillMethod::Vertical},
              {"Radial360", engine::ui::Image::FillMethod::Radial360})
