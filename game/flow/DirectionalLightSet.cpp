/*
 * On start, clears the light's own shadow-map size and logs the values before and after.
 */
#include "game/flow/DirectionalLightSet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/flow/QualityTier.h"

namespace game {
namespace {
void LogShadow(const engine::Light& l) {
    engine::Log::Debug("{} {}", l.shadowCustomResolution, ShadowResolutionName(engine::QualitySettings::Current().shadowResolution));
}
}  // namespace

void DirectionalLightSet::Start() {
    engine::Light* l = light.Get();
    if (!l) {
        engine::Log::Warning("DirectionalLightSet on \"{}\": no light is set", gameObject()->Name());
        return;
    }
    LogShadow(*l);
    // Only this light changes; the shared resolution in QualitySettings, logged beside it, is not
    // written here.
    l->shadowCustomResolution = -1;
    LogShadow(*l);
}

}  // namespace game
