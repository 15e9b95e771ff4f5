#pragma once
// MeshFilter holds an object's mesh; MeshRenderer draws it with one material
// per sub-mesh. "Shared" resources may be used by many objects; GetMesh and
// GetMaterial give this object its own copy on first use, so edits stay local.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ResourceFields.h"

namespace engine {

class MeshFilter : public ComponentOf<MeshFilter> {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> m) : sharedMesh(std::move(m)) {}

    std::shared_ptr<Mesh> sharedMesh;

    // This object's own mesh, copied from the shared one on first call.
    Mesh* GetMesh();
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        sharedMesh = std::move(m);
        ownsMesh_ = false;
    }
    static void DeclareFields(reflect::RecordBuilder<MeshFilter>& f) { f.Field("sharedMesh", &MeshFilter::sharedMesh); }

private:
    bool ownsMesh_ = false;
};

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { sharedMaterials.push_back(std::move(m)); }

    // One per sub-mesh; a mesh with more sub-meshes than materials reuses the last.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    std::shared_ptr<Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of material 0 (or of every material), made on first call.
    Material* GetMaterial();
    std::vector<Material*> GetMaterials();

    MeshFilter* Filter() const;
    // World-space box around the mesh; empty at the object's position without a mesh.
    Bounds WorldBounds() const;
    static void DeclareFields(reflect::RecordBuilder<MeshRenderer>& f) {
        f.Field("sharedMaterials", &MeshRenderer::sharedMaterials);
        f.Field("castShadows", &MeshRenderer::castShadows);
        f.Field("receiveShadows", &MeshRenderer::receiveShadows);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Owns(const std::shared_ptr<Material>& m) const;
    std::vector<std::weak_ptr<Material>> owned_;  // copies this renderer made, to tell them from shared ones
};

}  // namespace engine
