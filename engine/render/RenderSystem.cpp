/*
 * Lists what the world can draw, turns the lists into a frame in the Render phase, and saves a
 * frame as a PNG. OnPhase may first compare Signature with the last drawn frame's value and leave
 * the screen as it is. RenderFrame draws the scene through the GL renderer, then merges overlays
 * and the cameras above them by order. The lists hold plain pointers without owning them, so an
 * object must be removed before it is destroyed. Drawing needs a successful EnableGpu first.
 */
#include "engine/render/RenderSystem.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneDrawable.h"

namespace engine {

// Left-handed, with depth from -1 to 1 as OpenGL clips it. On an 800-pixel-wide screen x = 400
// lands at 0 and x = 800 at 1.
Mat4 OverlayContext::ScreenProjection() const {
    return glm::orthoLH_NO(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1000.0f, 1000.0f);
}

void OverlayContext::DrawMesh(const Mesh& mesh, const Mat4& model, const Material& material,
                              const Mat4& viewProjection, int subMesh) {
    if (gpu_) gpu_->DrawMesh(mesh, model, material, viewProjection, subMesh);
}

void OverlayContext::SetScissor(const RectInt& r) {
    if (gpu_) gpu_->SetScissor(r);
}

RenderSystem::RenderSystem(World& world) : world_(world) {}
// Defined here because the header only declares GlRenderer, and the unique_ptr needs the full type
// to delete it.
RenderSystem::~RenderSystem() = default;

void RenderSystem::OnWorldEnding() {}

void RenderSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Render || !gpu_) return;
    // Cleared before the skip below, so a skipped frame reports nothing new to swap. Other phases
    // leave it alone, so it can be read after the Render phase.
    drewThisFrame_ = false;
    if (skipUnchanged_) {
        // A still screen costs the signature, not a frame of drawing and a swap.
        const uint64_t sig = Signature();
        if (haveSignature_ && sig == lastSignature_) return;
        lastSignature_ = sig;
        haveSignature_ = true;
    }
    RenderFrame();
    drewThisFrame_ = true;
}


// Whatever affects the picture has to be added here, or a change to it alone draws no new frame
// while skipping is on. Addresses go in too, so swapping one object for another counts as a
// change.
uint64_t RenderSystem::Signature() const {
    FrameSignature s;
    s.Add(world_.screenWidth);
    s.Add(world_.screenHeight);
    const RenderSettings& rset = RenderSettings::Current();
    s.Add(rset.ambientLight);
    s.Add(rset.shadowDistance);
    s.Add(QualitySettings::Current().shadows);
    s.Add(QualitySettings::Current().shadowResolution);
    for (const Camera* c : cameras_) {
        s.Add(c);
        s.Add(c->IsActiveAndEnabled());
        s.Add(c->transform()->LocalToWorldMatrix());
        s.Add(c->fieldOfView);
        s.Add(c->nearClipPlane);
        s.Add(c->farClipPlane);
        s.Add(c->orthographic);
        s.Add(c->orthographicSize);
        s.Add(c->clearFlags);
        s.Add(c->backgroundColor);
        s.Add(c->cullingMask);
        s.Add(c->depth);
        s.Add(c->rect);
        s.Add(c->overlayOrder);
        s.Add(c->targetTexture.get());
    }
    for (const Light* l : lights_) {
        s.Add(l);
        s.Add(l->IsActiveAndEnabled());
        s.Add(l->transform()->LocalToWorldMatrix());
        s.Add(l->color);
        s.Add(l->intensity);
        s.Add(l->shadows);
        s.Add(l->shadowStrength);
        s.Add(l->shadowCustomResolution);
        s.Add(l->cullingMask);
    }
    for (const MeshRenderer* r : renderers_) {
        s.Add(r);
        const bool on = r->IsActiveAndEnabled();
        s.Add(on);
        // A disabled renderer adds only its address and state, so moving it costs no redraw.
        if (!on) continue;
        s.Add(r->gameObject()->Layer());
        s.Add(r->transform()->LocalToWorldMatrix());
        s.Add(r->castShadows);
        s.Add(r->receiveShadows);
        const MeshFilter* f = r->Filter();
        const Mesh* mesh = f ? f->sharedMesh.get() : nullptr;
        s.Add(mesh);
        if (mesh) s.Add(mesh->Version());
        for (const auto& m : r->sharedMaterials) s.AddMaterial(m.get());
    }
    // Particles move every frame while any live; an idle emitter draws nothing.
    for (const SceneDrawable* d : drawables_) {
        if (d->DrawsNothing()) continue;
        s.Add(world_.time.frameCount);
        break;
    }
    for (const Overlay& o : overlays_) {
        s.Add(o.id);
        s.Add(o.order);
        s.Add(o.signature ? o.signature() : static_cast<uint64_t>(world_.time.frameCount));
    }
    return s.h;
}

template <class T>
static void AddOnce(std::vector<T*>& v, T* p) {
    // A repeated Add changes nothing. Appending keeps the order of arrival, on which MainLight and
    // LightFor rely: a light removed and added again goes to the back.
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

void RenderSystem::Add(Camera* c) {
    AddOnce(cameras_, c);
}
void RenderSystem::Remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::Add(MeshRenderer* r) { AddOnce(renderers_, r); }
void RenderSystem::Remove(MeshRenderer* r) { std::erase(renderers_, r); }
void RenderSystem::Add(Light* l) { AddOnce(lights_, l); }
void RenderSystem::Remove(Light* l) { std::erase(lights_, l); }

Light* RenderSystem::LightFor(int layer) const {
    for (Light* l : lights_)
        if (l->LightsLayer(layer)) return l;
    return nullptr;
}
void RenderSystem::Add(SceneDrawable* d) { AddOnce(drawables_, d); }
void RenderSystem::Remove(SceneDrawable* d) { std::erase(drawables_, d); }

// Sorts the mutable list in place and returns a reference to it, so adding or removing a camera
// while walking the result breaks the walk.
const std::vector<Camera*>& RenderSystem::Cameras() const {
    // Depth may change at any time, so sort on every read; the list is short.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras_;
}

int RenderSystem::AddOverlay(int order, std::function<void(OverlayContext&)> draw,
                             std::function<uint64_t()> signature) {
    // Ids only count up, so a removed overlay's id does not pass to a later one.
    int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(draw), std::move(signature)});
    std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

bool RenderSystem::EnableGpu() {
    if (gpu_) return true;
    auto g = std::make_unique<GlRenderer>();
    // gpu_ is set only after Init succeeds, so non-null means ready to draw, and a failed call can
    // be tried again.
    if (!g->Init()) return false;
    gpu_ = std::move(g);
    return true;
}

void RenderSystem::DisableGpu() { gpu_.reset(); }

void RenderSystem::RenderFrame() {
    if (!gpu_) return;
    int w = world_.screenWidth, h = world_.screenHeight;
    gpu_->RenderFrame(*this, w, h);
    // Cameras drawn over the interface go between the overlays by order.
    std::vector<Camera*> over;
    for (Camera* c : Cameras())
        if (c->overlayOrder >= 0 && !c->targetTexture) over.push_back(c);
    // The list arrives sorted by depth, and the stable sort keeps that for cameras of equal
    // overlayOrder.
    std::stable_sort(over.begin(), over.end(), [](Camera* a, Camera* b) { return a->overlayOrder < b->overlayOrder; });
    size_t next = 0;
    // Overlays may add or remove overlays while drawing; walk a copy.
    std::vector<Overlay> overlays = overlays_;
    // With cameras of order 0 and 5 and overlays of order 0 and 3, the sequence is overlay 0,
    // camera 0, overlay 3, camera 5: at equal order the camera comes on top.
    for (auto& o : overlays) {
        while (next < over.size() && over[next]->overlayOrder < o.order) gpu_->RenderOverlayCamera(*this, *over[next++]);
        OverlayContext ctx(gpu_.get(), w, h);
        o.draw(ctx);
        // One overlay's limit must not clip the next overlay or camera.
        gpu_->SetScissor({});
    }
    while (next < over.size()) gpu_->RenderOverlayCamera(*this, *over[next++]);
    if (!framesPresented_) gpu_->Finish();
    drawCalls_ = gpu_->DrawCalls();
    ++framesDrawn_;
}

bool RenderSystem::ReadScreen(std::vector<Color32>& pixels, int& width, int& height) const {
    if (!gpu_) return false;
    width = world_.screenWidth;
    height = world_.screenHeight;
    return gpu_->ReadPixels(width, height, pixels);
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
    std::vector<Color32> px;
    int w = 0, h = 0;
    if (!ReadScreen(px, w, h)) {
        Log::Error("Screenshot '{}' not written: nothing was rendered on a GPU", path);
        return false;
    }
    return WritePng(path, px, w, h);
}

bool WritePng(const std::string& path, const std::vector<Color32>& pixels, int width, int height) {
    // The sign is checked first, since a negative side would turn huge as size_t. The cast also
    // widens the product: 50000 x 50000 does not fit a 32-bit int.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
        Log::Error("PNG '{}' not written: {} pixels for {}x{}", path, pixels.size(), width, height);
        return false;
    }
    // A picture may be the first thing written into its folder.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // Whether the folder now exists decides, not the result of creating it, as another process
        // may have made it meanwhile. The separate code keeps the first error for the message.
        std::error_code check;
        if (!std::filesystem::is_directory(folder, check)) {
            Log::Error("PNG '{}' not written: cannot create its folder '{}': {}", path, folder.string(),
                       ec ? ec.message() : "something else has that name");
            return false;
        }
    }
    // Our rows run from the bottom; image files start at the top.
    std::vector<Color32> flipped(pixels.size());
    // Row y takes row height - 1 - y: of three rows, 0 and 2 trade places and 1 stays.
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * width], &pixels[static_cast<size_t>(height - 1 - y) * width],
                    sizeof(Color32) * width);
    // Alpha left in the pixels would make parts of the picture see-through in a viewer.
    for (auto& p : flipped) p.a = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), width * 4)) {
        Log::Error("PNG '{}' could not be written", path);
        return false;
    }
    return true;
}

}  // namespace engine
