#pragma once
// The world: owns every game object, runs the frame in a fixed order and
// hosts the engine systems (scheduler, tweens, input, renderer...).
//
// Frame order: input, Start then Update of components (then Update hooks),
// tweens, delayed calls and routines, LateUpdate, rendering, end of frame,
// deferred destruction.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

enum class FramePhase { Input, Update, Tweens, Schedule, LateUpdate, Render, EndOfFrame };

// A per-world service that takes part in the frame. Systems are created on
// first use with World::GetSystem<T>() and live as long as the world.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnPhase(FramePhase) {}
    // Called before objects are torn down when the world ends.
    virtual void OnWorldEnding() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that static facades (Time, Random, Destroy...) talk to: the most
    // recently constructed one that is still alive.
    static World* CurrentOrNull();
    static World& Current();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Deep copy of a subtree: objects, components (through Clone) and references
    // inside the subtree remapped to the copy. The copy wakes as a whole.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    // Destruction takes effect at the end of the frame (or after delay seconds).
    void Destroy(Object* object, float delay = 0.0f);
    void Destroy(const Ref<GameObject>& object, float delay = 0.0f) { Destroy(object.Get(), delay); }
    // For tools and tests outside a frame: destroys at once with the usual callbacks.
    void DestroyImmediate(Object* object);
    // Finds a root object by name, or an object by path from a root ("Canvas/Home").
    GameObject* Find(std::string_view path) const;

    const std::vector<Transform*>& RootList() const { return roots_; }
    std::vector<Transform*>& MutableRootList() { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    // Runs one frame with the given unscaled frame time in seconds.
    void Step(float deltaTime);
    FramePhase CurrentPhase() const { return phase_; }
    bool InFrame() const { return inFrame_; }

    template <class T>
    T& GetSystem() {
        if (T* s = FindSystem<T>()) return *s;
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        systems_.emplace_back(std::type_index(typeid(T)), std::move(owned));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& [type, sys] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
        return nullptr;
    }

    // A callback run in the given phase each frame, after that phase's own work.
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    TimeState time;
    RandomGenerator random;
    int screenWidth = 720;
    int screenHeight = 1280;

private:
    friend class GameObject;
    friend class Component;
    void Register(Component* c);
    void Unregister(Component* c);
    void RunPhase(FramePhase phase);
    void FlushDestroyed();
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void MarkPending(GameObject* go);
    GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                          std::vector<GameObject*>& created);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // awake components in wake order; null slots are compacted
    bool componentHoles_ = false;
    std::vector<Ref<Object>> pendingDestroy_;
    struct Delayed {
        Ref<Object> object;
        float dueTime;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    FramePhase phase_ = FramePhase::EndOfFrame;
    bool inFrame_ = false;
    bool ending_ = false;
    World* previous_ = nullptr;
    double exactTime_ = 0.0;
    double exactUnscaledTime_ = 0.0;
};

// Static conveniences over the current world.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
void Destroy(Object* object, float delay = 0.0f);

}  // namespace engine
