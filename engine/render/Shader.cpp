/*
 * Holds the GLSL text of the built-in shaders and the table that maps names to shaders. The table
 * is built on the first call that needs it: plain descriptions are filled in, transparent and
 * interface versions are derived from them, and each is stored as an immutable shared Shader. Find
 * and Register then work on that table under one mutex, while the error shader is also kept
 * outside it for direct access. Nothing here calls GL; the sources are handed out as strings.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

// The attribute locations 0 to 3 are fixed here, so vertex data must be bound in that order. The
// text has no #version line; GLSL ES 3.00 needs one at the very start, so it must be put in front.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = normalize(u_normalMatrix * a_normal);
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * world;
}
)";

// Directional light with a shadow map (3x3 PCF), ambient and a simple
// metallic/smoothness specular term.
const char* kPrelude = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;      // towards the light
uniform vec3 u_lightColor;    // colour times intensity, zero when there is no light
uniform vec3 u_ambient;
uniform float u_shadowOn;
uniform float u_shadowStrength;
uniform mat4 u_lightViewProj;
uniform sampler2DShadow u_shadowMap;
uniform vec2 u_shadowTexel;

float rb_Shadow() {
    if (u_shadowOn < 0.5) return 1.0;
    vec4 p = u_lightViewProj * vec4(v_worldPos, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float bias = 0.0015;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_shadowMap, vec3(c.xy + vec2(x, y) * u_shadowTexel, c.z - bias));
    return mix(1.0, sum / 9.0, u_shadowStrength);
}

vec3 rb_Lit(vec3 albedo, float metallic, float smoothness) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = normalize(u_lightDir);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float shininess = exp2(10.0 * smoothness + 1.0);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * smoothness * (shininess + 8.0) / 25.0;
    vec3 specColor = mix(vec3(0.04), albedo, metallic);
    vec3 diffuse = albedo * (1.0 - metallic);
    float shadow = ndl > 0.0 ? rb_Shadow() : 1.0;
    vec3 direct = (diffuse + specColor * highlight) * u_lightColor * ndl * shadow;
    vec3 ambient = u_ambient * (diffuse + specColor * 0.5);
    return direct + ambient;
}
)";

// Uses v_uv, v_color, fragColor and rb_Lit without declaring them, so it compiles only after the
// prelude. The map's red channel scales metallic and its alpha scales smoothness. With smoothness
// 0.5, rb_Lit gets an exponent of exp2(6) = 64 and a highlight scale of 0.5 * 72 / 25 = 1.44.
const char* kStandard = R"(
uniform vec4 _Color;
uniform float _Metallic;
uniform float _Glossiness;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _MetallicGlossMap;
uniform vec4 _MetallicGlossMap_ST;
void main() {
    vec4 albedo = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_color;
    vec4 mg = texture(_MetallicGlossMap, v_uv * _MetallicGlossMap_ST.xy + _MetallicGlossMap_ST.zw);
    // An unset map reads white: the sliders alone decide.
    fragColor = vec4(rb_Lit(albedo.rgb, _Metallic * mg.r, _Glossiness * mg.a), albedo.a);
}
)";

// Does not call rb_Lit, so light, shadow and ambient have no effect on the colour.
const char* kUnlit = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
void main() {
    fragColor = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_color;
}
)";

// Reads no uniform or texture, so it needs no property from the material it stands in for.
const char* kError = R"(
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The see-through twin of a shader: alpha-blended, drawn back to front after
// the opaque objects, writing no depth and casting no shadow.
ShaderDesc TransparentVariant(const ShaderDesc& opaque, std::string name) {
    // Working on a copy carries over the source, defaults and texture list. The depth test is kept
    // too, so opaque objects still hide the twin.
    ShaderDesc d = opaque;
    d.name = std::move(name);
    d.blend = BlendMode::Alpha;
    d.renderQueue = RenderQueue::Transparent;
    d.depthWrite = false;
    d.castsShadows = false;
    return d;
}

// The mutex guards the map. The error pointer is set once during construction and not reassigned,
// so it can be read without the lock; registering another shader under its name changes the map
// entry but not this pointer.
struct Library {
    std::mutex mutex;
    // The transparent comparator std::less<> lets Find look up a string_view without building a
    // std::string.
    std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
    std::shared_ptr<const Shader> error;

    // Runs inside the initialisation of the static in Lib, before another thread can reach the
    // table, so Add takes no lock.
    Library() {
        ShaderDesc standard;
        standard.name = "Standard";
        standard.fragment = kStandard;
        // The property names here must match the uniforms in the fragment source exactly.
        standard.colors = {{"_Color", Color::White()}};
        standard.floats = {{"_Metallic", 0.0f}, {"_Glossiness", 0.5f}};
        standard.textures = {"_MainTex", "_MetallicGlossMap"};
        Add(standard);

        Add(TransparentVariant(standard, "Transparent"));

        ShaderDesc unlit;
        unlit.name = "Unlit";
        unlit.fragment = kUnlit;
        unlit.colors = {{"_Color", Color::White()}};
        unlit.textures = {"_MainTex"};
        Add(unlit);

        ShaderDesc unlitTransparent = TransparentVariant(unlit, "Unlit/Transparent");
        Add(unlitTransparent);

        // Starting from the transparent unlit version brings alpha blending, no depth writes and
        // no shadows. With the depth test also off, draw order alone decides what covers what.
        ShaderDesc ui = unlitTransparent;
        ui.name = "UI/Default";
        ui.cull = CullMode::Off;
        ui.depthTest = false;
        ui.renderQueue = RenderQueue::Overlay;
        Add(ui);

        ShaderDesc err;
        err.name = Shader::kErrorName;
        err.fragment = kError;
        error = std::make_shared<const Shader>(err);
        shaders[err.name] = error;
    }
    void Add(const ShaderDesc& d) { shaders[d.name] = std::make_shared<const Shader>(d); }
};

// A function-local static is built on first use and its initialisation is thread-safe, so shaders
// can be registered even from other files' static initialisers.
Library& Lib() {
    static Library lib;
    return lib;
}

}  // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.shaders.find(name);
    return it == lib.shaders.end() ? nullptr : it->second;
}

// Replacing a name leaves the old Shader alive for whoever still holds it; only later lookups get
// the new one. The key is read from the finished object because desc has been moved from.
std::shared_ptr<const Shader> Shader::Register(ShaderDesc desc) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto s = std::make_shared<const Shader>(std::move(desc));
    lib.shaders[s->Name()] = s;
    return s;
}

std::shared_ptr<const Shader> Shader::Error() { return Lib().error; }
const char* Shader::CommonVertexSource() { return kVertex; }
const char* Shader::FragmentPrelude() { return kPrelude; }

}  // namespace engine
