/*
 * Sorts a device into one of five quality tiers and gives the shadow settings for each. Decide
 * takes the tier BaseTier finds from memory, graphics memory, API level and screen, then lets a
 * few listed models override it. ShadowsFor is a separate step that turns the final tier into
 * settings.
 */
#include "game/flow/QualityTier.h"

#include <algorithm>
#include <array>

namespace game {

std::string_view QualityName(Quality q) {
    switch (q) {
        case Quality::VeryGood: return "VeryGood";
        case Quality::Good: return "Good";
        case Quality::Middle: return "Middle";
        case Quality::Poor: return "Poor";
        case Quality::VeryPoor: return "VeryPoor";
    }
    return "";
}

std::string_view ShadowResolutionName(ShadowResolution r) {
    switch (r) {
        case ShadowResolution::Low: return "Low";
        case ShadowResolution::Medium: return "Medium";
        case ShadowResolution::High: return "High";
        case ShadowResolution::VeryHigh: return "VeryHigh";
    }
    return "";
}

// The tests run from the worst tier to the best and the first match wins, so their order matters.
// With 4096 MB of memory, 2048 MB of graphics memory and a 1080 x 1920 screen, API level 28 gives
// VeryGood, 26 gives Good and 25 gives Middle.
Quality QualityTier::BaseTier(const DeviceFacts& d) {
    const long long G = d.graphicsMemoryMb, M = d.memoryMb;
    const int A = d.apiLevel, H = d.screenHeight;
    // Widened before multiplying, so the product cannot overflow an int.
    const long long pixels = static_cast<long long>(d.screenWidth) * d.screenHeight;
    if (G < 200) return Quality::VeryPoor;
    // From 200 to 300 MB of graphics memory, a screen taller than 810 is enough for VeryPoor;
    // above 300 the height no longer counts by itself.
    if (G <= 300 && (M < 1000 || A < 18 || H > 810)) return Quality::VeryPoor;
    if (G > 300 && (A < 18 || M < 1000)) return Quality::VeryPoor;
    if (M < 2000 || A < 21 || G < 300 || pixels < 720LL * 1280LL) return Quality::Poor;
    if (A < 26 || M < 3000 || G <= 1024) return Quality::Middle;
    if (A < 27) return Quality::Good;
    return Quality::VeryGood;
}

QualityDecision QualityTier::Decide(const DeviceFacts& d) {
    QualityDecision out;
    out.quality = BaseTier(d);
    const long long G = d.graphicsMemoryMb, M = d.memoryMb;
    // Known devices get a fixed tier, whatever the base tier was: a listed
    // device whose numbers say VeryPoor is still set to Poor.
    static constexpr std::array<std::string_view, 4> kLowMemoryModels{"Nexus 6P", "LM-Q710.FG", "SM-G5700",
                                                                     "SM-N9108V"};
    const bool lowMemoryModel =
        std::find(kLowMemoryModels.begin(), kLowMemoryModels.end(), d.model) != kLowMemoryModels.end();
    // A listed model with 3000 MB or more, or with over 1024 MB of graphics memory, keeps its base
    // tier.
    if (lowMemoryModel && M < 3000 && G <= 1024) out.quality = Quality::Poor;
    if (!lowMemoryModel && d.model == "SM-J3308" && M < 3000 && G <= 1024) out.quality = Quality::Poor;
    // The memory limit is higher here: 3500 MB with 1024 MB of graphics memory still gives Poor.
    if (d.model == "XT1662" && M < 4000 && G <= 1024) out.quality = Quality::Poor;
    // No memory condition: this model is VeryPoor whatever its numbers.
    if (d.model == "P023") out.quality = Quality::VeryPoor;
    // Independent of the tier, which this model takes from BaseTier.
    out.noReflectionMaterial = d.model == "SM-T210";
    return out;
}

ShadowSetting QualityTier::ShadowsFor(Quality q) {
    switch (q) {
        case Quality::VeryGood: return {true, ShadowResolution::VeryHigh};
        case Quality::Good: return {true, ShadowResolution::High};
        case Quality::Middle: return {true, ShadowResolution::Medium};
        case Quality::Poor: return {true, ShadowResolution::Low};
        case Quality::VeryPoor: return {false, std::nullopt};
    }
    return {};
}

}  // namespace game
