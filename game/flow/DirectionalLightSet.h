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

    void RemapReferences(const engine::CloneMap& map) override { light = map.Remap(light); }

protected:
    void Start() override;
};

}  // namespace game
