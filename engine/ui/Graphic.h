#pragma once
// Base of everything a canvas draws: colour, raycast-target flag, an optional
// material, and the geometry it adds to the canvas in its own local space.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace engine::ui {

class Canvas;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // null: the default UI material

    static void DeclareFields(reflect::RecordBuilder<Graphic>& f);

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Element-local geometry (pivot at the origin), colours not yet multiplied
    // by tint or group alpha.
    virtual void PopulateMesh(UIMesh& out) const = 0;
    virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
    // Hit test in local rectangle space.
    virtual bool Raycast(const Vec2& local) const { return rectTransform() && rectTransform()->GetRect().Contains(local); }
    // Sizes the rectangle to the content's natural size, when it has one.
    virtual void SetNativeSize() {}

    // Multiplied into the colour at draw time; buttons use it for pressed and disabled tints.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    void SetAlpha(float a) { color.a = a; }

private:
    Color tint_ = Color::White();
};

}  // namespace engine::ui
