#pragma once
// Shaders by name. A shader is GLSL ES 3.00 source plus its render state and
// property defaults; the GL renderer compiles it on first use, so everything
// here works without a GPU. Material properties reach the shader as uniforms
// of the same name: colours as vec4, floats as float, textures as sampler2D
// with a "<name>_ST" vec4 (xy scale, zw offset).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

namespace RenderQueue {
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;  // and above: drawn back to front after the opaque ones
constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderDesc {
    std::string name;
    // Fragment stage body. It sees the varyings v_worldPos, v_normal, v_uv,
    // v_color, the helpers rb_Lit(albedo, metallic, smoothness) and
    // rb_Shadow(), and writes out vec4 fragColor. See Shader.cpp.
    std::string fragment;
    // Optional vertex stage replacing the shared one.
    std::string vertex;
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    int renderQueue = RenderQueue::Geometry;
    bool depthWrite = true;
    bool depthTest = true;
    bool castsShadows = true;
    std::map<std::string, Color> colors;     // property defaults
    std::map<std::string, float> floats;
    std::vector<std::string> textures;       // texture properties (unset ones read as white)
};

class Shader {
public:
    explicit Shader(ShaderDesc d) : desc_(std::move(d)) {}
    const std::string& Name() const { return desc_.name; }
    const ShaderDesc& Desc() const { return desc_; }
    bool IsError() const { return desc_.name == kErrorName; }

    // The shader of that name, or null. Built in: "Standard", "Unlit",
    // "Transparent", "Unlit/Transparent", "UI/Default".
    static std::shared_ptr<const Shader> Find(std::string_view name);
    // Adds or replaces a named shader (custom effects register theirs at start).
    static std::shared_ptr<const Shader> Register(ShaderDesc desc);
    // Magenta, shown for materials whose shader name is unknown.
    static std::shared_ptr<const Shader> Error();
    static constexpr const char* kErrorName = "Hidden/Error";

    // Shared vertex stage and the fragment prelude, for the GL renderer.
    static const char* CommonVertexSource();
    static const char* FragmentPrelude();

private:
    ShaderDesc desc_;
};

}  // namespace engine
