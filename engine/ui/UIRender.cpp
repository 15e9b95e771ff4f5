// Draws the UI draw list through the renderer's overlay pass: one mesh per
// frame with a sub-mesh per batch, and one material per texture.
#include <map>

#include "engine/platform/Input.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// Rendering state kept between frames: one mesh that Draw refills, and the materials that batches
// without their own material use.
struct UISystem::Gpu {
    Mesh mesh{"UI"};
    struct Cached {
        std::weak_ptr<Texture> texture;
        std::shared_ptr<Material> material;
    };
    std::map<const Texture*, Cached> materials;
    std::shared_ptr<Material> plain;

    // Picks the batch's own material first, then one shared plain material for untextured batches,
    // then a cached material per texture.
    const Material& For(const UIBatch& b) {
        if (b.materialRef) {
            // A custom material keeps its own values; the batch's texture goes in its main slot.
            if (b.textureRef && b.materialRef->MainTexture() != b.textureRef) b.materialRef->SetMainTexture(b.textureRef);
            return *b.materialRef;
        }
        if (!b.textureRef) {
            if (!plain) plain = std::make_shared<Material>("UI/Default");
            return *plain;
        }
        auto it = materials.find(b.texture);
        // An expired entry counts as a miss: the key is a raw address, and a new texture can be
        // allocated where a freed one was.
        if (it == materials.end() || it->second.texture.expired()) {
            auto m = std::make_shared<Material>("UI/Default");
            m->SetMainTexture(b.textureRef);
            it = materials.insert_or_assign(b.texture, Cached{b.textureRef, m}).first;
        }
        return *it->second.material;
    }

    void Draw(const UIDrawList& list, OverlayContext& ctx) {
        if (list.batches.empty()) return;
        std::vector<Vec3> pos;
        std::vector<Vec2> uv;
        std::vector<Color> col;
        pos.reserve(list.vertices.size());
        uv.reserve(list.vertices.size());
        col.reserve(list.vertices.size());
        for (const UIVertex& v : list.vertices) {
            pos.push_back(Vec3(v.position.x, v.position.y, 0.0f));
            uv.push_back(v.uv);
            col.push_back(v.color);
        }
        // Slot i holds the index range of batch i, which is why the draw loop can pass i as the
        // sub-mesh. Indices are copied unchanged, since all slots share one vertex array.
        std::vector<std::vector<uint32_t>> slots;
        slots.reserve(list.batches.size());
        for (const UIBatch& b : list.batches)
            slots.emplace_back(list.indices.begin() + b.firstIndex, list.indices.begin() + b.firstIndex + b.indexCount);
        // Must come before SetVertices, because pos is moved from there and its size would no
        // longer be reliable.
        mesh.SetNormals(std::vector<Vec3>(pos.size(), Vec3(0, 0, -1)));
        mesh.SetVertices(std::move(pos), false);
        mesh.SetUV(std::move(uv));
        mesh.SetColors(std::move(col));
        mesh.SetSubMeshes(slots);
        Mat4 proj = ctx.ScreenProjection();
        for (size_t i = 0; i < list.batches.size(); ++i)
            ctx.DrawMesh(mesh, Mat4(1.0f), For(list.batches[i]), proj, static_cast<int>(i));
        // Unused per-texture materials go with their textures.
        std::erase_if(materials, [](const auto& kv) { return kv.second.texture.expired(); });
    }
};

// Registers an overlay with a draw and a signature callback, plus an input handler. The signature
// callback builds the draw list and stamps the frame, so a draw in that same frame reuses the list
// instead of building it twice.
UISystem::UISystem(World& world) : world_(world), gpu_(std::make_unique<Gpu>()) {
    overlayId_ = world.GetSystem<RenderSystem>().AddOverlay(
        100,
        [this](OverlayContext& ctx) {
            // The signature of this frame has just built the list; otherwise build it now.
            if (preparedFrame_ != world_.time.frameCount) BuildDrawList(drawList_);
            // The stamp is good for one draw; a further draw without a new signature rebuilds the
            // list.
            preparedFrame_ = -1;
            gpu_->Draw(drawList_, ctx);
        },
        [this] {
            BuildDrawList(drawList_);
            preparedFrame_ = world_.time.frameCount;
            return DrawListSignature(drawList_);
        });
    // The UI sees input before the game; a press that lands on an element is consumed.
    inputId_ = world.GetSystem<Input>().AddHandler(
        [this](InputEvent& e) {
            switch (e.type) {
                case InputEvent::Type::PointerDown:
                    PointerDown(e.position);
                    // A press is consumed when the raycast hits something, whereas moves and
                    // releases are consumed only while an object is held pressed.
                    e.consumed = !RaycastAll(e.position).empty();
                    break;
                case InputEvent::Type::PointerMove:
                    PointerMove(e.position);
                    e.consumed = PressedObject() != nullptr;
                    break;
                case InputEvent::Type::PointerUp: {
                    // Read before PointerUp runs, because handling the release may clear the
                    // pressed object.
                    bool tookPress = PressedObject() != nullptr;
                    PointerUp(e.position);
                    e.consumed = tookPress;
                    break;
                }
                case InputEvent::Type::Back: BackKey(); break;
                case InputEvent::Type::KeyUp: break;
            }
        },
        100);
}

// Defined here, where Gpu is a complete type, as destroying the unique_ptr requires.
UISystem::~UISystem() = default;

// Hashes what Draw uses, so a changed list gives a new signature, barring a collision.
// elementCount is left out because it does not affect drawing. Vertices go in as raw bytes, so
// UIVertex must stay free of padding, whose contents are indeterminate.
uint64_t UISystem::DrawListSignature(const UIDrawList& list) {
    FrameSignature s;
    s.Add(list.screenWidth);
    s.Add(list.screenHeight);
    s.Bytes(list.vertices.data(), list.vertices.size() * sizeof(UIVertex));
    s.Bytes(list.indices.data(), list.indices.size() * sizeof(uint32_t));
    for (const UIBatch& b : list.batches) {
        s.AddTexture(b.texture);
        s.AddMaterial(b.material);
        s.Add(b.firstIndex);
        s.Add(b.indexCount);
    }
    return s.h;
}

// The callbacks registered in the constructor capture this, so they must be removed before the
// object goes. Each system is looked up again and skipped if it is null.
void UISystem::OnWorldEnding() {
    canvases_.clear();
    if (RenderSystem* rs = world_.FindSystem<RenderSystem>()) rs->RemoveOverlay(overlayId_);
    if (Input* in = world_.FindSystem<Input>()) in->RemoveHandler(inputId_);
}

}  // namespace engine::ui
