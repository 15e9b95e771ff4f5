#include "game/base/ResourcesTool.h"

#include <utility>

namespace game {
namespace {
ResourcesTool::ModelLoader& Loader() {
    static ResourcesTool::ModelLoader loader;
    return loader;
}
}  // namespace

void ResourcesTool::SetModelLoader(ModelLoader loader) { Loader() = std::move(loader); }
bool ResourcesTool::HasModelLoader() { return static_cast<bool>(Loader()); }

engine::GameObject* ResourcesTool::LoadItem(std::string_view path) {
    if (!Loader()) {
        engine::Log::Error("ResourcesTool: no model loader to load \"{}\"", path);
        return nullptr;
    }
    return Loader()(path);
}

}  // namespace game
