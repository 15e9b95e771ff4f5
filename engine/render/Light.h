#pragma once
// A directional light: it shines along its object's +Z. Shadows follow
// QualitySettings unless the light asks for its own map size. An object is
// lit by the first enabled light whose culling mask holds its layer, so a
// preview stage can have a light of its own.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine {

enum class LightShadows { None, Hard, Soft };

class Light : public ComponentOf<Light> {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;
    int shadowCustomResolution = -1;  // texels; -1 follows the quality setting
    int cullingMask = -1;             // bit n lights layer n

    bool LightsLayer(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer) & 1u;
    }

    Vec3 Direction() const;
    // Shadow-map side in texels, 0 when this light casts no shadows now.
    int EffectiveShadowMapSize() const;

    static void DeclareFields(reflect::RecordBuilder<Light>& f) {
        f.Field("color", &Light::color);
        f.Field("intensity", &Light::intensity);
        f.Field("shadows", &Light::shadows);
        f.Field("shadowStrength", &Light::shadowStrength);
        f.Field("shadowCustomResolution", &Light::shadowCustomResolution);
        f.Field("cullingMask", &Light::cullingMask);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

RB_ENUM_NAMES(engine::LightShadows, {"None", engine::LightShadows::None}, {"Hard", engine::LightShadows::Hard},
              {"Soft", engine::LightShadows::Soft})
