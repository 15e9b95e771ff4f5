#pragma once
// Designer's views of an object tree: the prefab JSON it would be written as,
// and an indented text dump of objects, components and fields. References
// are named by their path from the root, as in prefab files.
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefab/FieldCodec.h"

namespace engine {

// Path of an object below root ("" for root itself); none when it lies outside.
std::optional<std::string> PathFromRoot(const GameObject& root, const GameObject& target);

// The tree as prefab JSON: name, transform, active, layer, components with
// their declared fields, children. References outside the tree are written as
// null; components of unregistered types are left out.
Json WritePrefabJson(const GameObject& root);

// The fields of one component as JSON, references named from root.
Json WriteComponentFields(const Component& component, const GameObject& root);

// An indented, line-per-item dump of the tree.
std::string DumpTree(const GameObject& root);

}  // namespace engine
