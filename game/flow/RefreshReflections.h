#pragma once
// On devices that cannot afford reflections, swaps a reflective model's
// material for its plain variant.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"

namespace game {

class RefreshReflections : public engine::ComponentOf<RefreshReflections> {
public:
    static constexpr float kEarlyStart = 1.0f;   // seconds since launch
    static constexpr float kEarlyDelay = 0.5f;

    std::shared_ptr<engine::Material> noReflectionMat;
    engine::Ref<engine::MeshRenderer> mRenderer;

    void ChangeMaterial();

    static void DeclareFields(engine::reflect::RecordBuilder<RefreshReflections>& f) {
        f.Field("noReflectionMat", &RefreshReflections::noReflectionMat).Field("mRenderer", &RefreshReflections::mRenderer);
    }

protected:
    void Start() override;
};

}  // namespace game
