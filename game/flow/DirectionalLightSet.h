#pragma once
// Hands the scene light's shadow-map size over to the quality tier: a custom
// size authored on the light would otherwise override the tier's setting.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "game/base/MSingleton.h"

namespace game {

class DirectionalLightSet : public MSingleton<DirectionalLightSet> {
public:
    engine::Ref<engine::Light> light;

    static void DeclareFields(engine::reflect::RecordBuilder<DirectionalLightSet>& f) {
        f.Field("light", &DirectionalLightSet::light);
    }

protected:
    void Start() override;
};

}  // namespace game
