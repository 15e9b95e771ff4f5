#pragma once
// Scene-wide light and quality settings, one of each for the process (the
// process reset puts back the defaults).
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };

struct QualitySettings {
    ShadowQuality shadows = ShadowQuality::All;
    ShadowResolution shadowResolution = ShadowResolution::Medium;
    // Shadow-map side in texels for a resolution tier: 512, 1024, 2048, 4096.
    static int ShadowMapSize(ShadowResolution r);
    static QualitySettings& Current();
};

struct RenderSettings {
    Color ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
    // Shadows fall on objects within this distance of the camera.
    float shadowDistance = 30.0f;
    static RenderSettings& Current();
};

}  // namespace engine

RB_ENUM_NAMES(engine::ShadowQuality, {"Disable", engine::ShadowQuality::Disable},
              {"HardOnly", engine::ShadowQuality::HardOnly}, {"All", engine::ShadowQuality::All})
RB_ENUM_NAMES(engine::ShadowResolution, {"Low", engine::ShadowResolution::Low},
              {"Medium", engine::ShadowResolution::Medium}, {"High", engine::ShadowResolution::High},
              {"VeryHigh", engine::ShadowResolution::VeryHigh})
