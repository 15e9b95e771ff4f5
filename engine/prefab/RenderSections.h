#pragma once
// The prefab sections for rendering and collision, and the engine's own
// components by name. Prefab loading registers them on first use.
//
//   "mesh": "box"                              a primitive with its default size
//   "mesh": {"primitive": "rounded box", "size": [1, 2, 1], "radius": 0.1}
//   "mesh": {"file": "Models/Kettle"}          an OBJ mesh
//   "material": "Materials/Chrome"             a .material file (same keys as below)
//   "material": {"shader": "Standard", "color": "#D0D0D0", "texture": "Textures/Rust",
//                "colors": {}, "floats": {"_Glossiness": 0.8}, "textures": {}, "renderQueue": 3000}
//   "materials": [ ...one per sub-mesh... ]
//   "collider": {"type": "box"}                 fits the mesh unless "center"/"size" are given
//   "collider": {"type": "sphere", "radius": 0.5} | {"type": "mesh", "hitBackFaces": true}
namespace engine {

void RegisterRenderSections();
void RegisterEngineComponents();

}  // namespace engine
