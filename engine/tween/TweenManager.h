#pragma once
// Runs a world's tweens in FramePhase::Tweens: World::GetSystem<TweenManager>().
// The factories in Tweens.h add to it; kill and complete by target here.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    World& GetWorld() const { return world_; }
    // Takes a new tween (made by the factories) and applies the defaults.
    void Add(const std::shared_ptr<detail::Core>& core);

    // Tweens whose target is the object (a transform means its game object).
    // Returns how many. Kill does not run completion actions unless asked.
    int Kill(const Object* target, bool complete = false);
    int Kill(const Transform* target, bool complete = false);
    int Complete(const Object* target);
    int Complete(const Transform* target);
    int Pause(const Object* target);
    int Play(const Object* target);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    bool IsTweening(const Transform* target) const;
    // Active top-level tweens and sequences.
    size_t ActiveCount() const;

    Ease defaultEase = Ease::OutQuad;
    LoopType defaultLoopType = LoopType::Restart;
    bool defaultAutoKill = true;

    void OnPhase(FramePhase phase) override;
    void OnWorldEnding() override;

    // Internal: ends a tween and runs OnKill.
    void KillCore(detail::Core& core);
    // Internal: a tween joined a sequence and leaves the top-level list.
    void OnNested();
    long CurrentFrame() const { return world_.time.frameCount; }

private:
    template <class F>
    int ForTarget(const Object* target, F&& f);
    void Compact();

    World& world_;
    std::vector<std::shared_ptr<detail::Core>> active_;
    int busy_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::tween
