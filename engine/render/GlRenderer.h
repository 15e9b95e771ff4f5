#pragma once
// The GL ES 3 side of the renderer: programs, buffers, textures, render
// targets, the shadow map and the draw loop. Made by RenderSystem::EnableGpu
// once a GL context is current; only one is active at a time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class RenderSystem;
class Shader;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason logged) when no usable GL ES 3 context is current.
    bool Init();
    static GlRenderer* Active();
    uint32_t ContextId() const { return contextId_; }

    // Draws the cameras that are not overlays.
    void RenderFrame(RenderSystem& rs, int width, int height);
    // Draws one overlay camera onto the screen as it stands.
    void RenderOverlayCamera(RenderSystem& rs, Camera& cam);
    void DrawMesh(const Mesh& mesh, const Mat4& model, const Material& material, const Mat4& viewProjection,
                  int subMesh, bool receiveShadows = false, const Vec3& cameraPos = Vec3(0));
    void SetScissor(const RectInt& r);
    bool ReadPixels(int width, int height, std::vector<Color32>& out) const;
    int DrawCalls() const { return drawCalls_; }
    // Blocks until the driver has carried out every command given so far: benchmarks
    // time the work, not the submission, and off-screen frames keep the driver's memory flat.
    void Finish() const;

    // GPU copies, made or refreshed on demand.
    void EnsureMesh(const Mesh& mesh);
    uint32_t EnsureTexture(const Texture& tex);
    void UploadPending(const Texture& tex, bool updateMipmaps);
    void EnsureTarget(const RenderTexture& rt);
    void ReadBack(const RenderTexture& rt, std::vector<Color32>& out);

private:
    struct Program {
        uint32_t id = 0;
        std::map<std::string, int, std::less<>> uniforms;
        std::vector<std::string> samplers;
    };
    Program* GetProgram(const std::shared_ptr<const Shader>& shader);
    void AllocateShadowMap(int size);
    Program* Compile(const std::string& name, const std::string& vs, const std::string& fs);
    void RenderCamera(RenderSystem& rs, Camera& cam);
    void RenderShadowMap(RenderSystem& rs);
    void ApplyState(const Shader& shader);
    // Light uniforms for the draws that follow; none leaves only the ambient light.
    void UseLight(const Light* light);

    uint32_t contextId_ = 0;
    std::map<const Shader*, std::unique_ptr<Program>> programs_;
    std::vector<std::shared_ptr<const Shader>> keepAlive_;
    // Texel uploads read rows of this length (0: as wide as the upload); the other
    // unpack state stays at its defaults (alignment 1 is set once at start).
    void SetUnpackRowLength(int texels);
    // The smaller levels of a texture whose level 0 changed, from the changed texels.
    void UpdateMipmaps(const Texture& tex);
    // Sends levels 1.. of chain (areas: the rectangle of each, or all of every level).
    void UploadMipLevels(const MipChain& chain, const std::vector<RectInt>* areas);
    int unpackRowLength_ = 0;
    std::unique_ptr<Program> depthProgram_;
    bool depthFailed_ = false;
    uint32_t whiteTex_ = 0;
    uint32_t shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    bool shadowActive_ = false;
    const Light* shadowLight_ = nullptr;  // the light the shadow map was made for
    Mat4 lightViewProj_{1.0f};
    Vec3 lightDir_{0, -1, 0};
    Vec3 lightColor_{0};
    float shadowStrength_ = 1.0f;
    int drawCalls_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
