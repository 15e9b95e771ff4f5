#include "engine/prefab/SceneLoad.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<SceneLoad> SceneLoad::Start(World& world, std::string path, size_t objectsPerFrame) {
    return std::shared_ptr<SceneLoad>(new SceneLoad(world, std::move(path), std::max<size_t>(1, objectsPerFrame)));
}

SceneLoad::SceneLoad(World& world, std::string path, size_t perFrame)
    : world_(world), path_(std::move(path)), perFrame_(perFrame) {
    // Loading work happens at the end of a frame, after the frame's own updates.
    hook_ = world_.AddHook(FramePhase::EndOfFrame, [this] { Frame(); });
}

SceneLoad::~SceneLoad() {
    if (hook_) world_.RemoveHook(hook_);
}

float SceneLoad::Progress() const {
    if (done_) return 1.0f;
    if (!build_ || build_->Total() == 0) return 0.0f;
    return 0.9f * static_cast<float>(build_->Built()) / static_cast<float>(build_->Total());
}

void SceneLoad::Frame() {
    if (done_) return;
    if (!build_) {
        auto prefab = Prefab::Load(path_);
        if (!prefab) {
            failed_ = done_ = true;
            return;
        }
        build_ = std::make_unique<PrefabInstantiation>(prefab, world_);
        return;  // parsing was this frame's work
    }
    if (!build_->IsBuilt()) {
        build_->Step(perFrame_);
        return;
    }
    if (!allowSceneActivation) return;
    root_ = build_->Activate();
    failed_ = root_.Get() == nullptr;
    done_ = true;  // the hook goes with this object: removing it here would edit the list being run
}

}  // namespace engine
