/*
 * Builds UI objects in code and moves them. Rect is the base: Fill and Btn create their objects
 * through it, while Img and Label add a visible component to an object that already exists. The
 * parent passed in must exist, as the new object is created in its world. The anchor functions
 * read, write and animate the anchored position of such an object.
 */
#include "game/ui/UiBuild.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace game::uib {

engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Vec2 anchorMin, engine::Vec2 anchorMax) {
    engine::GameObject* go = parent->GetWorld()->CreateObject(name, parent->transform());
    go->SetLayer(5);
    auto* r = go->AddComponent<engine::ui::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    return go;
}

engine::GameObject* Fill(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = Rect(parent, name, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    go->GetComponent<engine::ui::RectTransform>()->Stretch();
    return go;
}

engine::ui::Image* Img(engine::GameObject* go, const std::string& sprite, engine::Color color, bool sliced) {
    auto* img = go->AddComponent<engine::ui::Image>();
    if (!sprite.empty()) img->SetSprite(sprite);
    img->color = color;
    if (sliced) img->type = engine::ui::Image::Type::Sliced;
    return img;
}

engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color,
                        engine::ui::TextAnchor align, bool outline) {
    auto* t = go->AddComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontName = "DejaVuSans-Bold";
    // Labels take no part in raycasts, so a press on a button's caption is left to the button.
    t->raycastTarget = false;
    t->outline = outline;
    t->outlineColor = {0, 0, 0, 0.35f};
    return t;
}

ButtonListener* Btn(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    engine::Color color, const std::string& caption, int fontSize) {
    engine::GameObject* go = Rect(parent, name, pos, size);
    Img(go, "UI/Button", color, true);
    // The caption gets a child object that fills the button; with an empty caption no child is
    // made.
    if (!caption.empty()) Label(Fill(go, "Caption"), caption, fontSize, Palette::White, engine::ui::TextAnchor::MiddleCenter, true);
    return go->AddComponent<ButtonListener>();
}

// A null object, or one without a RectTransform, reads as {0, 0}, and SetAnchorPos skips it.
// DOAnchorPos relies on both.
engine::Vec2 AnchorPos(engine::GameObject* go) {
    auto* r = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
    return r ? r->AnchoredPosition() : engine::Vec2{0, 0};
}

void SetAnchorPos(engine::GameObject* go, engine::Vec2 p) {
    if (auto* r = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr) r->SetAnchoredPosition(p);
}

engine::tween::Tween DOAnchorPos(engine::GameObject* go, engine::Vec2 to, float duration) {
    // The lambdas hold a Ref instead of the bare pointer, so if the object is destroyed during the
    // tween, Get() gives null and the remaining steps do nothing.
    engine::Ref<engine::GameObject> ref = go;
    return engine::tween::To([ref] { return AnchorPos(ref.Get()); }, [ref](engine::Vec2 v) { SetAnchorPos(ref.Get(), v); },
                             to, duration)
        .SetTarget(go);
}

}  // namespace game::uib
