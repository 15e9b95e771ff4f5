#pragma once
// The world's renderer: keeps the enabled cameras, renderers and lights, and
// in the Render phase draws every camera by depth, then the overlays (the UI
// canvas and the like) in their order. Without a GPU it only keeps the lists,
// so headless runs and tests work unchanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class GlRenderer;
class SceneDrawable;

// What an overlay may draw with, in screen pixels (origin bottom-left).
class OverlayContext {
public:
    OverlayContext(GlRenderer* gpu, int width, int height) : gpu_(gpu), width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel projection for 2D drawing: x right, y up, z from -1000 to 1000.
    Mat4 ScreenProjection() const;
    // Draws a mesh (its sub-mesh 0 or the one given) with the material's render state.
    void DrawMesh(const Mesh& mesh, const Mat4& model, const Material& material, const Mat4& viewProjection,
                  int subMesh = 0);
    // Limits drawing to a pixel rectangle; an empty rectangle lifts the limit.
    void SetScissor(const RectInt& r);

private:
    GlRenderer* gpu_;
    int width_, height_;
};

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    void OnPhase(FramePhase phase) override;
    void OnWorldEnding() override;

    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(SceneDrawable* d);
    void Remove(SceneDrawable* d);
    // Enabled cameras, lowest depth first (stable for equal depths).
    const std::vector<Camera*>& Cameras() const;
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    const std::vector<SceneDrawable*>& Drawables() const { return drawables_; }
    // The directional light in use: the first enabled one. It alone casts shadows.
    Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
    // The light of objects on a layer: the first enabled one that lights it, or none.
    Light* LightFor(int layer) const;

    // Overlays run after the cameras, lowest order first. Returns an id for RemoveOverlay.
    // An overlay that can say what it would draw gives a signature: equal values
    // mean an equal picture. One without a signature counts as changing every frame.
    int AddOverlay(int order, std::function<void(OverlayContext&)> draw,
                   std::function<uint64_t()> signature = nullptr);
    void RemoveOverlay(int id);

    // Starts drawing through the current GL context; false (logged) when it cannot.
    bool EnableGpu();
    void DisableGpu();
    bool HasGpu() const { return gpu_ != nullptr; }
    GlRenderer* Gpu() const { return gpu_.get(); }
    // Draws one frame now into the default framebuffer of the world's screen size.
    // The frame ends by waiting for the driver unless a window swaps it onto a
    // screen: with no swap nothing else makes the driver retire its work, and a
    // software driver then keeps allocating for the queued frames.
    void RenderFrame();
    // Set by a loop whose window really presents each frame (its swap waits).
    void SetFramesPresented(bool presented) { framesPresented_ = presented; }
    // With this on, the Render phase draws only when the picture would differ
    // from the last one drawn (a window on a display: the screen keeps showing
    // it). DrewThisFrame says whether there is a new frame to swap.
    void SetSkipUnchangedFrames(bool skip) {
        skipUnchanged_ = skip;
        haveSignature_ = false;
    }
    bool DrewThisFrame() const { return drewThisFrame_; }
    // The next Render phase draws whatever the signature says (the window was uncovered).
    void ForceRedraw() { haveSignature_ = false; }
    // A value that changes whenever anything drawn would change: cameras, lights,
    // renderers with their meshes, materials and textures, overlays.
    uint64_t Signature() const;
    // Reads the last frame's pixels (rows from the bottom); false without a GPU.
    bool ReadScreen(std::vector<Color32>& pixels, int& width, int& height) const;
    // Writes the last frame as PNG; errors are logged with the path.
    bool SaveScreenshot(const std::string& path) const;

    long FramesDrawn() const { return framesDrawn_; }
    int DrawCallsLastFrame() const { return drawCalls_; }

private:
    friend class GlRenderer;
    World& world_;
    mutable std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<SceneDrawable*> drawables_;
    struct Overlay {
        int id;
        int order;
        std::function<void(OverlayContext&)> draw;
        std::function<uint64_t()> signature;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    std::unique_ptr<GlRenderer> gpu_;
    long framesDrawn_ = 0;
    int drawCalls_ = 0;
    bool framesPresented_ = false;
    bool skipUnchanged_ = false;
    bool haveSignature_ = false;
    bool drewThisFrame_ = false;
    uint64_t lastSignature_ = 0;
};

// Writes RGBA pixels (rows from the bottom) as a PNG file.
bool WritePng(const std::string& path, const std::vector<Color32>& pixels, int width, int height);

}  // namespace engine
