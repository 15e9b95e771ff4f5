#pragma once
// Widens the cameras' field of view on screens taller than the reference
// portrait shape, so the appliance keeps its width on the screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}

namespace game {

class FitCameraFOV : public engine::ComponentOf<FitCameraFOV> {
public:
    float height = 1280;
    float width = 720;
    std::vector<engine::Ref<engine::Camera>> cameraArr;

    // The factor for a screen: h / 1280, with h the reference width's height on that screen.
    static float FovFactor(int screenWidth, int screenHeight);

    const char* TypeName() const override { return "FitCameraFOV"; }

protected:
    void Start() override;
};

}  // namespace game
