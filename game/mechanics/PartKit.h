#pragma once
// Small lookups most part kinds share: the feedback, the HUD, the first
// thing under a touch in the scene, and a few vector sums.
#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/appliance/BenchScreens.h"
#include "game/mechanics/FingerDrag.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"

namespace game::partkit {

inline SenseManager* Sense() { return SenseManager::InstanceOrNull(); }
inline LevelHud* Hud() { return BenchScreens::CurrentHud(); }
inline float Len2(const engine::Vec3& v) { return glm::dot(v, v); }

// The collider under a touch: a shelved item first, else what the scene camera sees first.
inline engine::Collider* FirstHit(const engine::Vec3& pos) { return FingerDrag::Touched(MainCamera::SceneCamera(), pos); }

// Normalised blend along the shorter way round.
inline engine::Quat Nlerp(const engine::Quat& a, engine::Quat b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - t) + b * t);
}

}  // namespace game::partkit
