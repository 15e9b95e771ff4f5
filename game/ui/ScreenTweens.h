#pragma once
// Anchored-position helpers for screens: layouts keep their place when the
// canvas changes with the screen shape.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace game::uib {

// Moves an element's anchored position; the tween targets the element's object.
engine::tween::Tween DOAnchorPos(engine::GameObject* go, engine::Vec2 to, float duration);
engine::Vec2 AnchorPos(engine::GameObject* go);
void SetAnchorPos(engine::GameObject* go, engine::Vec2 p);

}  // namespace game::uib
