/*
 * Keeps a world's list of tweens and moves the playing top-level ones forward in the Tweens phase.
 * Killing only marks a tween; Compact later takes marked and nested ones out of active_, and it
 * waits while busy_ is above zero, since actions run from a loop may add, kill or nest tweens.
 * Calls by target, and KillAll, collect their tweens first and then act on them under the same
 * deferral.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::tween {

TweenManager::TweenManager(World& world) : world_(world) {}

TweenManager::~TweenManager() { OnWorldEnding(); }

void TweenManager::OnWorldEnding() {
    // No actions run: the objects they would touch are going away.
    auto all = std::move(active_);
    active_.clear();
    for (auto& c : all) {
        c->Abandon();
        c->ReleaseCallbacks();
    }
}

// Overwrites autoKill and loopType whatever they held, so a factory that wants other values must
// set them after this call; an ease already chosen is kept.
void TweenManager::Add(const std::shared_ptr<detail::Core>& core) {
    core->createdFrame = world_.time.frameCount;
    if (core->ease == Ease::Unset) core->ease = defaultEase;
    core->autoKill = defaultAutoKill;
    core->loopType = defaultLoopType;
    active_.push_back(core);
}

void TweenManager::KillCore(detail::Core& core) {
    if (core.killed) return;
    // Marked before onKill runs, so a second kill from inside the action returns at once.
    core.killed = true;
    core.playing = false;
    core.KillNested();
    dirty_ = true;
    if (core.onKill && core.TargetAlive()) {
        // A copy is called because the action may kill another tween, and the Compact in that call
        // may release this tween's callbacks while it runs.
        auto fn = core.onKill;
        fn();
    }
    Compact();
}

void TweenManager::OnNested() {
    dirty_ = true;
    Compact();
}

template <class F>
int TweenManager::ForTarget(const Object* target, F&& f) {
    if (!target) return 0;
    // Collected first: actions may add or kill tweens.
    std::vector<std::shared_ptr<detail::Core>> hits;
    for (auto& c : active_)
        if (!c->killed && !c->parent && c->hasTarget && c->target.Get() == target) hits.push_back(c);
    ++busy_;
    for (auto& c : hits) f(*c);
    --busy_;
    Compact();
    return static_cast<int>(hits.size());
}

int TweenManager::Kill(const Object* target, bool complete) {
    return ForTarget(target, [complete](detail::Core& c) { Tween(c.shared_from_this()).Kill(complete); });
}
int TweenManager::Kill(const Transform* target, bool complete) {
    return target ? Kill(static_cast<const Object*>(target->gameObject()), complete) : 0;
}
int TweenManager::Complete(const Object* target) {
    return ForTarget(target, [](detail::Core& c) { Tween(c.shared_from_this()).Complete(); });
}
int TweenManager::Complete(const Transform* target) {
    return target ? Complete(static_cast<const Object*>(target->gameObject())) : 0;
}
int TweenManager::Pause(const Object* target) {
    return ForTarget(target, [](detail::Core& c) { c.playing = false; });
}
int TweenManager::Play(const Object* target) {
    return ForTarget(target, [](detail::Core& c) { c.playing = true; });
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<detail::Core>> all;
    for (auto& c : active_)
        if (!c->killed && !c->parent) all.push_back(c);
    ++busy_;
    for (auto& c : all) Tween(c).Kill(complete);
    --busy_;
    Compact();
    return static_cast<int>(all.size());
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    // A completed tween kept with auto-kill off does not count here, though ActiveCount includes
    // it; a paused one counts in both.
    return std::any_of(active_.begin(), active_.end(), [target](const auto& c) {
        return !c->killed && !c->parent && c->hasTarget && c->target.Get() == target && !c->complete;
    });
}
bool TweenManager::IsTweening(const Transform* target) const {
    return target && IsTweening(static_cast<const Object*>(target->gameObject()));
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(active_.begin(), active_.end(), [](const auto& c) { return !c->killed && !c->parent; }));
}

void TweenManager::Compact() {
    if (busy_ > 0 || !dirty_) return;
    dirty_ = false;
    std::vector<std::shared_ptr<detail::Core>> gone;
    std::erase_if(active_, [&gone](auto& c) {
        if (c->killed) {
            gone.push_back(c);
            return true;
        }
        return c->parent != nullptr;  // now run by its sequence
    });
    // Released outside the list: captured objects' destructors may call back in.
    for (auto& c : gone) c->ReleaseCallbacks();
}

void TweenManager::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    long frame = world_.time.frameCount;
    double dt = world_.time.deltaTime;
    double udt = world_.time.unscaledDeltaTime;
    ++busy_;
    size_t n = active_.size();  // tweens made meanwhile start next frame
    for (size_t i = 0; i < n; ++i) {
        // The raw pointer outlives a reallocation of active_, and Compact erases no entry while
        // busy_ is set.
        detail::Core* c = active_[i].get();
        if (c->killed || c->parent || !c->playing || c->complete) continue;
        if (!c->TargetAlive()) {
            // Its object is gone: end without touching it or running actions.
            c->killed = true;
            c->KillNested();
            dirty_ = true;
            continue;
        }
        // A tween made in frame 100 before this phase is visited with step 0, and one made during
        // the loop is not visited; both first gain time in frame 101.
        double step = c->createdFrame == frame ? 0.0 : (c->unscaled ? udt : dt);
        c->Goto(c->elapsed + step, true);
        // An action may already have killed it. With auto-kill off it stays in the list, skipped
        // as complete until restarted.
        if (c->complete && c->autoKill && !c->killed) KillCore(*c);
    }
    --busy_;
    Compact();
}

}  // namespace engine::tween
