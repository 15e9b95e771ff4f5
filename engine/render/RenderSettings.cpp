#include "engine/render/RenderSettings.h"

namespace engine {

ShadowQuality QualitySettings::shadows = ShadowQuality::All;
ShadowResolution QualitySettings::shadowResolution = ShadowResolution::Medium;
Color RenderSettings::ambientLight{0.35f, 0.37f, 0.42f, 1.0f};
float RenderSettings::shadowDistance = 30.0f;

int QualitySettings::ShadowMapSize(ShadowResolution r) {
    switch (r) {
        case ShadowResolution::Low: return 512;
        case ShadowResolution::Medium: return 1024;
        case ShadowResolution::High: return 2048;
        case ShadowResolution::VeryHigh: return 4096;
    }
    return 1024;
}

void QualitySettings::Reset() {
    shadows = ShadowQuality::All;
    shadowResolution = ShadowResolution::Medium;
}

void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.37f, 0.42f, 1.0f};
    shadowDistance = 30.0f;
}

}  // namespace engine
