#pragma once
// A scene prefab loaded over several frames, for the loading screen: a few
// objects are built each frame, asleep; progress runs to 0.9 while building
// and reaches 1 once the scene is allowed to activate and has woken.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"

namespace engine {

class SceneLoad {
public:
    // Starts loading the prefab at path into world; objectsPerFrame objects are built each frame.
    static std::shared_ptr<SceneLoad> Start(World& world, std::string path, size_t objectsPerFrame = 8);
    ~SceneLoad();
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    // 0..0.9 while building, 0.9 while waiting for activation, 1 when done.
    float Progress() const;
    bool IsDone() const { return done_; }
    // False (the default is true) keeps a built scene asleep until set again.
    bool allowSceneActivation = true;
    // The scene's root once done; null when it failed (missing or unusable prefab).
    GameObject* Root() const { return done_ ? root_.Get() : nullptr; }
    bool Failed() const { return failed_; }

private:
    SceneLoad(World& world, std::string path, size_t perFrame);
    void Frame();
    World& world_;
    std::string path_;
    size_t perFrame_;
    int hook_ = 0;
    std::unique_ptr<PrefabInstantiation> build_;
    Ref<GameObject> root_;
    bool done_ = false;
    bool failed_ = false;
};

}  // namespace engine
