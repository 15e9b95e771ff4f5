#pragma once
// Widens the cameras' field of view on screens taller than the reference
// portrait shape, so the appliance keeps its width on the screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace game {

class FitCameraFOV : public engine::ComponentOf<FitCameraFOV> {
public:
    float height = 1280;
    float width = 720;
    std::vector<engine::Ref<engine::Camera>> cameraArr;

    // The factor for a screen: h / 1280, with h the reference width's height on that screen.
    static float FovFactor(int screenWidth, int screenHeight);

    static void DeclareFields(engine::reflect::RecordBuilder<FitCameraFOV>& b) {
        b.Field("height", &FitCameraFOV::height).Field("width", &FitCameraFOV::width).Field("cameraArr", &FitCameraFOV::cameraArr);
    }

protected:
    void Start() override;
};

}  // namespace game
