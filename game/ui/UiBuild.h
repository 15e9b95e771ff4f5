#pragma once
// Small helpers for laying out screens: rect objects with images, labels and buttons.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonListener.h"

namespace game::uib {

struct Palette {
    static constexpr engine::Color Backdrop{0.10f, 0.13f, 0.20f, 0.72f};
    static constexpr engine::Color Panel{0.98f, 0.96f, 0.91f, 1.0f};
    static constexpr engine::Color Ink{0.20f, 0.22f, 0.30f, 1.0f};
    static constexpr engine::Color Orange{1.0f, 0.58f, 0.16f, 1.0f};
    static constexpr engine::Color Green{0.30f, 0.78f, 0.36f, 1.0f};
    static constexpr engine::Color Blue{0.25f, 0.55f, 0.95f, 1.0f};
    static constexpr engine::Color Red{0.92f, 0.30f, 0.30f, 1.0f};
    static constexpr engine::Color Gold{1.0f, 0.82f, 0.20f, 1.0f};
    static constexpr engine::Color Grey{0.70f, 0.72f, 0.76f, 1.0f};
    static constexpr engine::Color White{1, 1, 1, 1};
};

// A rect at `pos` (canvas units from the anchor) of `size`; anchors default to the parent's centre.
engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Vec2 anchorMin = {0.5f, 0.5f}, engine::Vec2 anchorMax = {0.5f, 0.5f});
// A rect that fills its parent.
engine::GameObject* Fill(engine::GameObject* parent, const std::string& name);
engine::ui::Image* Img(engine::GameObject* go, const std::string& sprite, engine::Color color, bool sliced = false);
engine::ui::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter, bool outline = false);
// A rounded button with a caption; the listener sits on the button object.
ButtonListener* Btn(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    engine::Color color, const std::string& caption, int fontSize = 40);

// Moves an element's anchored position (so layouts that change with the
// screen keep their place); the tween targets the element's object.
engine::tween::Tween DOAnchorPos(engine::GameObject* go, engine::Vec2 to, float duration);
engine::Vec2 AnchorPos(engine::GameObject* go);
void SetAnchorPos(engine::GameObject* go, engine::Vec2 p);

}  // namespace game::uib
