/*
 * Keeps a shader together with named colours, floats and textures in three separate maps. Both
 * constructors and SetShader pick a shader first and then have AddDefaults fill in the properties
 * it declares, so shader_ must be set before that call. Setters also accept names the shader does
 * not declare, and getters return a fixed fallback for a name that is absent.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
std::shared_ptr<const Shader> FindOrError(std::string_view name) {
    if (auto s = Shader::Find(name)) return s;
    Log::Error("Shader '{}' not found; the material shows the error shader", name);
    return Shader::Error();
}
}  // namespace

// name_ keeps the requested name even when the lookup fails and the error shader stands in.
Material::Material(std::string_view shaderName) : name_(shaderName), shader_(FindOrError(shaderName)) { AddDefaults(); }

Material::Material(std::shared_ptr<const Shader> shader) : shader_(shader ? std::move(shader) : Shader::Error()) {
    name_ = shader_->Name();
    AddDefaults();
}

void Material::SetShader(std::string_view shaderName) {
    shader_ = FindOrError(shaderName);
    AddDefaults();
}

// try_emplace leaves an existing entry alone: a float already set to 0.3 stays 0.3 when the new
// shader's default is 0.5, and a texture slot keeps its offset and scale.
void Material::AddDefaults() {
    const ShaderDesc& d = shader_->Desc();
    for (auto& [k, v] : d.colors) colors_.try_emplace(k, v);
    for (auto& [k, v] : d.floats) floats_.try_emplace(k, v);
    for (auto& k : d.textures) textures_.try_emplace(k);
}

bool Material::HasProperty(std::string_view name) const {
    return colors_.contains(name) || floats_.contains(name) || textures_.contains(name);
}

void Material::SetColor(std::string_view name, const Color& c) {
    auto it = colors_.find(name);
    if (it == colors_.end())
        colors_.emplace(std::string(name), c);
    else
        it->second = c;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(std::string_view name, float v) {
    auto it = floats_.find(name);
    if (it == floats_.end())
        floats_.emplace(std::string(name), v);
    else
        it->second = v;
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    auto it = textures_.find(name);
    // The slot is made on first use with no texture, offset 0 and scale 1, so texture, offset and
    // scale can be set in any order.
    if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
    it->second.texture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(std::string_view name, const Vec2& offset) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
    it->second.offset = offset;
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2(0) : it->second.offset;
}

void Material::SetTextureScale(std::string_view name, const Vec2& scale) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
    it->second.scale = scale;
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2(1) : it->second.scale;
}

}  // namespace engine
