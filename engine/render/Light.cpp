/*
 * Enters a light in its world's RenderSystem while it is enabled, and works out its shadow-map
 * size on each call from its own fields and the current quality settings.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Vec3 Light::Direction() const { return transform()->Forward(); }

int Light::EffectiveShadowMapSize() const {
    if (shadows == LightShadows::None || QualitySettings::Current().shadows == ShadowQuality::Disable) return 0;
    // A custom size of 8 gives 16 texels and 8192 gives 4096; 0 or less falls through to the
    // quality setting.
    if (shadowCustomResolution > 0) return std::clamp(shadowCustomResolution, 16, 4096);
    return QualitySettings::ShadowMapSize(QualitySettings::Current().shadowResolution);
}

void Light::OnEnable() { gameObject()->GetWorld()->GetSystem<RenderSystem>().Add(this); }
void Light::OnDisable() {
    if (auto* rs = gameObject()->GetWorld()->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine
