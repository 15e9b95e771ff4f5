#include "game/appliance/TVSuccessColorScreen.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace game {

namespace {
// The lit picture: unlit, its texture read through the property the picture scrolls on.
bool RegisterShader() {
    engine::ShaderDesc d;
    d.name = "TV/ColorScreen";
    d.fragment = R"(
uniform vec4 _Color;
uniform sampler2D _node_4607;
uniform vec4 _node_4607_ST;
void main() {
    fragColor = texture(_node_4607, v_uv * _node_4607_ST.xy + _node_4607_ST.zw) * _Color;
}
)";
    d.colors["_Color"] = engine::Color::White();
    d.textures = {TVSuccessColorScreen::kProperty};
    d.castsShadows = false;
    engine::Shader::Register(d);
    return true;
}
// Before any prefab names it.
const bool kShaderRegistered = RegisterShader();
}  // namespace

void TVSuccessColorScreen::Update() {
    (void)kShaderRegistered;
    if (!material)
        if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>()) {
            r->GetMaterial();  // this screen's own copy
            material = r->SharedMaterial();
        }
    if (!material) return;
    engine::Vec2 o = material->GetTextureOffset(kProperty);
    // Kept within one repeat of the picture so a long show never loses precision.
    o.x = std::fmod(o.x + kScrollSpeed * engine::Time::DeltaTime(), 1.0f);
    material->SetTextureOffset(kProperty, o);
}

}  // namespace game
