#pragma once
// A collider shaped like a mesh: its own sharedMesh, or else whatever mesh
// the object's MeshFilter holds now. The tree is rebuilt when the mesh changes.
#include <memory>

#include "engine/physics/Bvh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/ResourceFields.h"

namespace engine {

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    MeshCollider() = default;

    std::shared_ptr<Mesh> sharedMesh;
    bool hitBackFaces = false;

    const Mesh* CurrentMesh() const;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    Bounds WorldBounds() const override;
    // Times the tree was built (tests and benchmarks watch it).
    int BuildCount() const { return builds_; }
    static void DeclareFields(reflect::RecordBuilder<MeshCollider>& f) {
        f.Field("sharedMesh", &MeshCollider::sharedMesh);
        f.Field("hitBackFaces", &MeshCollider::hitBackFaces);
    }

private:
    const Bvh& Tree(const Mesh& mesh) const;
    mutable Bvh bvh_;
    mutable const Mesh* builtFor_ = nullptr;
    mutable uint64_t builtVersion_ = 0;
    mutable int builds_ = 0;
};

}  // namespace engine
