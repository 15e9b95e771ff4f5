/*
 * Passes model loads on to a function installed from elsewhere, so a loader has to be set before
 * the first LoadItem.
 */
#include "game/base/ResourcesTool.h"

#include <utility>

#include "engine/core/ProcessState.h"

namespace game {
namespace {
struct LoaderSlot {
    ResourcesTool::ModelLoader loader;
};
ResourcesTool::ModelLoader& Loader() { return engine::ProcessState::Of<LoaderSlot>("ResourcesTool").loader; }
}  // namespace

void ResourcesTool::SetModelLoader(ModelLoader loader) { Loader() = std::move(loader); }
bool ResourcesTool::HasModelLoader() { return static_cast<bool>(Loader()); }

engine::GameObject* ResourcesTool::LoadItem(std::string_view path) {
    // Calling an empty std::function would throw, so a missing loader is logged and reads as a
    // failed load.
    if (!Loader()) {
        engine::Log::Error("ResourcesTool: no model loader to load \"{}\"", path);
        return nullptr;
    }
    return Loader()(path);
}

}  // namespace game
