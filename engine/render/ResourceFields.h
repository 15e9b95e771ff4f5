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

template <class R>
struct ResourceType {
    static constexpr bool declared = true;
    static void Describe(TypeDesc& d) {
        d.customTag = "Resource";
        d.pointee = std::type_index(typeid(R));
        d.name = std::string("Resource<") + detail::Demangle(typeid(R).name()) + ">";
    }
};
template <>
struct CustomType<std::shared_ptr<Mesh>> : ResourceType<Mesh> {};
template <>
struct CustomType<std::shared_ptr<Material>> : ResourceType<Material> {};
template <>
struct CustomType<std::shared_ptr<Texture>> : ResourceType<Texture> {};
template <>
struct CustomType<std::shared_ptr<RenderTexture>> : ResourceType<RenderTexture> {};

}  // namespace engine::reflect
