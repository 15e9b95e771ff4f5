#pragma once
// Field descriptions for shared render resources, so components can declare
// mesh, material and texture fields. A loader recognises customTag "Resource"
// and the pointee type and fills the shared pointer.
#include <memory>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::reflect {

// Loaded by path through the resource cache (see SharedResourceType).
template <class R>
struct ResourceType : SharedResourceType<R> {};
template <>
struct CustomType<std::shared_ptr<Mesh>> : ResourceType<Mesh> {};
template <>
struct CustomType<std::shared_ptr<Material>> : ResourceType<Material> {};
template <>
struct CustomType<std::shared_ptr<Texture>> : ResourceType<Texture> {};
template <>
struct CustomType<std::shared_ptr<RenderTexture>> : ResourceType<RenderTexture> {};

}  // namespace engine::reflect
