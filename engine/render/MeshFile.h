#pragma once
// Meshes from Wavefront OBJ text: positions (with optional vertex colours),
// texture coordinates, normals, polygon faces (fanned into triangles) and
// "usemtl" material slots. OBJ files are right-handed; X is mirrored on load
// (and the winding reversed) to fit our left-handed world.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

struct MeshFile {
    // Parses OBJ text; on a problem returns null and sets error to "source:line: what".
    static std::shared_ptr<Mesh> ParseObj(std::string_view text, const std::string& source, std::string* error);
    // Loads a mesh by resource path ("Models/Kettle" finds Models/Kettle.obj). A missing
    // or broken file is logged with its path and replaced by a visible placeholder box.
    static std::shared_ptr<Mesh> Load(std::string_view resourcePath);
};

}  // namespace engine
