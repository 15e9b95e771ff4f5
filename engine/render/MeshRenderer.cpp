/*
 * Gives an object its own copies of a shared mesh and materials once a caller asks to edit them,
 * and enters the renderer in the world's render system while it is enabled. A copy takes the place
 * of the shared resource in the same field, so WorldBounds sees it with no extra step. Later calls
 * return that same copy.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Mesh* MeshFilter::GetMesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>("Mesh");
        ownsMesh_ = true;
    } else if (!ownsMesh_) {
        // Other holders keep the old mesh. SetSharedMesh clears the flag, so a mesh set later is
        // copied again.
        sharedMesh = sharedMesh->Clone();
        ownsMesh_ = true;
    }
    return sharedMesh.get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

Material* MeshRenderer::GetMaterial() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>("Standard"));
    auto& m = sharedMaterials[0];
    if (!m) m = std::make_shared<Material>("Standard");
    if (!Owns(m)) {
        m = m->Clone();
        owned_.push_back(m);
    }
    return m.get();
}

std::vector<Material*> MeshRenderer::GetMaterials() {
    std::vector<Material*> out;
    for (auto& m : sharedMaterials) {
        if (!m) m = std::make_shared<Material>("Standard");
        if (!Owns(m)) {
            m = m->Clone();
            owned_.push_back(m);
        }
        out.push_back(m.get());
    }
    return out;
}

// An expired entry locks to null and matches nothing, as both callers pass a non-null material.
bool MeshRenderer::Owns(const std::shared_ptr<Material>& m) const {
    return std::any_of(owned_.begin(), owned_.end(), [&](const std::weak_ptr<Material>& w) { return w.lock() == m; });
}

MeshFilter* MeshRenderer::Filter() const { return gameObject() ? gameObject()->GetComponent<MeshFilter>() : nullptr; }

Bounds MeshRenderer::WorldBounds() const {
    MeshFilter* f = Filter();
    if (!f || !f->sharedMesh) return Bounds(transform()->Position(), Vec3(0));
    return f->sharedMesh->Bounds().Transformed(transform()->LocalToWorldMatrix());
}

void MeshRenderer::OnEnable() { gameObject()->GetWorld()->GetSystem<RenderSystem>().Add(this); }
void MeshRenderer::OnDisable() {
    // The system may be absent here, and then there is no list to leave.
    if (auto* rs = gameObject()->GetWorld()->FindSystem<RenderSystem>()) rs->Remove(this);
}

}  // namespace engine
