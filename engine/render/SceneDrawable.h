#pragma once
// Something the 3D pass draws whose geometry is rebuilt for each camera, such
// as camera-facing particles. It registers with the RenderSystem while enabled
// and is sorted with the mesh renderers by its material's queue and depth.
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Material;
class Mesh;

class SceneDrawable {
public:
    struct Batch {
        const Mesh* mesh = nullptr;  // none, or a mesh without triangles, draws nothing
        const Material* material = nullptr;
        Mat4 model{1.0f};
    };
    virtual ~SceneDrawable() = default;
    // The layer that cameras' culling masks test.
    virtual int DrawLayer() const = 0;
    // Builds the geometry as this camera sees it.
    virtual Batch PrepareFor(const Camera& camera) = 0;
    // True while it would draw nothing at all (no particles alive), so a still
    // frame can be told from a changing one.
    virtual bool DrawsNothing() const { return false; }
};

}  // namespace engine
