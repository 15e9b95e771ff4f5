#pragma once
// The television's lit screen after the repair: its colour picture scrolls sideways.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"

namespace game {

class TVSuccessColorScreen : public engine::ComponentOf<TVSuccessColorScreen> {
public:
    static constexpr float kScrollSpeed = -2.0f;  // texture widths per second along u
    static constexpr const char* kProperty = "_node_4607";

    // The screen's material; none takes the material of the renderer on this object.
    std::shared_ptr<engine::Material> material;

    static void DeclareFields(engine::reflect::RecordBuilder<TVSuccessColorScreen>& b) {
        b.Field("material", &TVSuccessColorScreen::material);
    }

protected:
    void Update() override;
};

}  // namespace game
