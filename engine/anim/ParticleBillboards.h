#pragma once
// An emitter's particles as camera-facing quads in one mesh, rebuilt per
// camera, for the 3D pass. Quads lie in the camera's view plane so they look
// flat-on wherever they are on screen; alpha-blended ones go back to front.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::anim {

class ParticleSystem;

class ParticleBillboards {
public:
    ParticleBillboards() = default;
    // Copies (instantiated prefabs) build their own mesh.
    ParticleBillboards(const ParticleBillboards&) {}
    ParticleBillboards& operator=(const ParticleBillboards&) { return *this; }

    // Fills the mesh with one quad per live particle, in world space, facing a
    // viewer whose right and up are given and who looks along forward.
    const Mesh& Build(const ParticleSystem& ps, const Vec3& right, const Vec3& up, const Vec3& forward,
                      bool sortBackToFront);
    const Mesh& GetMesh() const { return *mesh_; }

    // The soft round sprite particles use when their emitter names no material.
    static std::shared_ptr<Texture> SoftDot();
    static std::shared_ptr<Material> DefaultMaterial(bool additive);
    // "Particles/Alpha" and "Particles/Additive" are registered at start-up.
    static bool ShadersRegistered();

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>("Particles");
    std::vector<uint32_t> order_;
    std::vector<float> keys_;
    size_t quads_ = ~size_t(0);
};

}  // namespace engine::anim
