#pragma once
// Scene-wide light and quality settings. Static like the game's other global
// settings; tests call Reset between cases.
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };

struct QualitySettings {
    static ShadowQuality shadows;
    static ShadowResolution shadowResolution;
    // Shadow-map side in texels for a resolution tier: 512, 1024, 2048, 4096.
    static int ShadowMapSize(ShadowResolution r);
    static void Reset();
};

struct RenderSettings {
    static Color ambientLight;
    // Shadows fall on objects within this distance of the camera.
    static float shadowDistance;
    static void Reset();
};

}  // namespace engine

RB_ENUM_NAMES(engine::ShadowQuality, {"Disable", engine::ShadowQuality::Disable},
              {"HardOnly", engine::ShadowQuality::HardOnly}, {"All", engine::ShadowQuality::All})
RB_ENUM_NAMES(engine::ShadowResolution, {"Low", engine::ShadowResolution::Low},
              {"Medium", engine::ShadowResolution::Medium}, {"High", engine::ShadowResolution::High},
              {"VeryHigh", engine::ShadowResolution::VeryHigh})
