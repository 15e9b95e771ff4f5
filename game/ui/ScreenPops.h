#pragma once
// Pop-ins and shrinks of screen items, the reward screens' one motion: an
// item scales from 0 to its size with ease-out-back and leaves with
// ease-in-back. A missing item still runs its completion, after the same
// time, so a screen never waits forever on an element its layout lacks.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game::pops {

inline constexpr float kTime = 0.35f;

// Shows the item at scale 0 and grows it to `to` after `delay`.
void Pop(engine::Component& owner, engine::GameObject* item, float delay, std::function<void()> done = nullptr,
         engine::Vec3 to = {1, 1, 1});
// Grows the item from its present scale to `to` (no reset to 0 first).
void Grow(engine::Component& owner, engine::GameObject* item, engine::Vec3 to, float delay = 0.0f,
          std::function<void()> done = nullptr);
// Shrinks the item to `to` (0 by default) with ease-in-back.
void Shrink(engine::Component& owner, engine::GameObject* item, std::function<void()> done = nullptr,
            engine::Vec3 to = {0, 0, 0});
// Stops the item's tweens and sets its scale at once.
void SetScale(engine::GameObject* item, engine::Vec3 s);
inline void SetScale(const engine::Ref<engine::GameObject>& item, engine::Vec3 s) { SetScale(item.Get(), s); }
void SetActive(const engine::Ref<engine::GameObject>& item, bool on);

}  // namespace game::pops
