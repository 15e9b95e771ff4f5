#pragma once
// The device's graphics quality tier from its memory, API level, graphics
// memory, screen and model, and the shadow setting each tier asks for.
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RenderSettings.h"

namespace game {

enum class Quality { VeryGood = 0, Good = 1, Middle = 2, Poor = 3, VeryPoor = 4 };

std::string_view QualityName(Quality q);

struct DeviceFacts {
    int apiLevel = 30;              // A
    long long memoryMb = 400;       // M
    long long graphicsMemoryMb = 0; // G
    int screenWidth = 720;          // W
    int screenHeight = 1280;        // H
    std::string model;
};

struct QualityDecision {
    Quality quality = Quality::VeryGood;
    // Reflective materials are swapped for their plain variants.
    bool noReflectionMaterial = false;
};

using ShadowResolution = engine::ShadowResolution;

std::string_view ShadowResolutionName(ShadowResolution r);

// What a tier asks of the renderer: shadows off keeps the resolution as it was.
struct ShadowSetting {
    bool shadowsOn = true;
    std::optional<ShadowResolution> resolution;
};

struct QualityTier {
    static Quality BaseTier(const DeviceFacts& d);
    // Base tier, then the known-device overrides, which set their tier (they
    // may lift a VeryPoor base to Poor).
    static QualityDecision Decide(const DeviceFacts& d);
    static ShadowSetting ShadowsFor(Quality q);
};

}  // namespace game
