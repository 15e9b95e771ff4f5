#pragma once
// A shader with its property values: colours, floats and textures by name,
// with a per-texture offset and scale. Renderers share materials through
// shared_ptr; MeshRenderer::GetMaterial makes a renderer its own copy.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    // An unknown shader name is logged and gets the magenta error shader.
    explicit Material(std::string_view shaderName = "Standard");
    explicit Material(std::shared_ptr<const Shader> shader);
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::shared_ptr<const Shader>& GetShader() const { return shader_; }
    // Switches shader; values already set are kept, new defaults are added.
    void SetShader(std::string_view shaderName);

    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };

    bool HasProperty(std::string_view name) const;
    void SetColor(std::string_view name, const Color& c);
    // Missing properties read as black / 0 / null.
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vec2& offset);
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vec2& scale);
    Vec2 GetTextureScale(std::string_view name) const;

    // The main colour "_Color" and main texture "_MainTex".
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // The shader's queue unless overridden (-1).
    int RenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->Desc().renderQueue; }
    void SetRenderQueue(int q) { renderQueue_ = q; }
    bool IsTransparent() const { return RenderQueue() >= engine::RenderQueue::Transparent; }

    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, TextureSlot, std::less<>>& Textures() const { return textures_; }

private:
    void AddDefaults();

    std::string name_;
    std::shared_ptr<const Shader> shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    int renderQueue_ = -1;
};

}  // namespace engine
