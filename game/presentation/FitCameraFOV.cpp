/*
 * Scales the vertical view of the listed cameras once at Start, by how much taller the screen is
 * than 1280 to 720.
 */
#include "game/presentation/FitCameraFOV.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

float FitCameraFOV::FovFactor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    float h = 1280.0f;
    // A 1080 by 2400 screen gives 720 / 1080 * 2400 = 1600, so a factor of 1.25; wider shapes keep
    // 1.
    if (static_cast<float>(screenHeight) / screenWidth > 1280.0f / 720.0f)
        h = std::nearbyint(720.0f / screenWidth * screenHeight);  // halves to even
    return h / 1280.0f;
}

void FitCameraFOV::Start() {
    std::vector<engine::Camera*> cameras;
    for (auto& c : cameraArr)
        if (c) cameras.push_back(c.Get());
    // Child cameras, inactive ones included, stand in only for an empty list.
    if (cameraArr.empty()) cameras = gameObject()->GetComponentsInChildren<engine::Camera>(true);
    const engine::World* w = gameObject()->GetWorld();
    float k = FovFactor(w->screenWidth, w->screenHeight);
    for (engine::Camera* c : cameras) c->fieldOfView *= k;
}

}  // namespace game
