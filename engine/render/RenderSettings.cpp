/*
 * Maps shadow tiers to map sizes and hands out the settings objects, which ProcessState looks up
 * by type and name.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/ProcessState.h"

namespace engine {

int QualitySettings::ShadowMapSize(ShadowResolution r) {
    switch (r) {
        case ShadowResolution::Low: return 512;
        case ShadowResolution::Medium: return 1024;
        case ShadowResolution::High: return 2048;
        case ShadowResolution::VeryHigh: return 4096;
    }
    // A value outside the enumerators gets Medium's size.
    return 1024;
}

QualitySettings& QualitySettings::Current() { return ProcessState::Of<QualitySettings>("QualitySettings"); }
RenderSettings& RenderSettings::Current() { return ProcessState::Of<RenderSettings>("RenderSettings"); }

}  // namespace engine
