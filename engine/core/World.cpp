/*
 * Creates, clones, steps and tears down the game objects of a world. The objects are owned by
 * objects_, while roots_ and components_ hold plain pointers into them, so creation and
 * destruction have to keep these lists in agreement. Destroy marks and queues an object, and
 * FlushDestroyed at the end of Step turns the queue into DestroyNow calls that run callbacks and
 * free memory. Step makes its world current for the length of the frame, so the static helpers at
 * the bottom reach the world being stepped.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {
namespace {
World* g_current = nullptr;
}

World* World::CurrentOrNull() { return g_current; }
World& World::Current() {
    if (!g_current) throw std::logic_error("no engine World exists");
    return *g_current;
}

// Remembers the world that was current so the destructor can bring it back. The link is a plain
// pointer, so nested worlds have to end in reverse order of construction.
World::World() : previous_(g_current) { g_current = this; }

World::~World() {
    ending_ = true;
    for (auto& [type, sys] : systems_) sys->OnWorldEnding();
    // Tear down every root with the usual callbacks so components can unsubscribe.
    while (!roots_.empty()) {
        // Iterates over a copy because destroying a root takes it out of roots_. The outer loop
        // catches roots that callbacks create meanwhile.
        std::vector<Transform*> roots = roots_;
        for (Transform* t : roots) DestroyNow(t->gameObject());
    }
    // Objects go before systems, so callbacks run during teardown can still look up a system.
    objects_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = go.get();
    // Read before the push, so it equals the slot the object lands in. DestroyNow uses it to
    // remove the object without a search.
    raw->registryIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        // A child created under an inactive parent starts inactive too.
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        roots_.push_back(&raw->transform_);
    }
    return raw;
}

GameObject* World::CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                             std::vector<GameObject*>& created) {
    GameObject* copy = CreateObject(src->name_, parent);
    // Built asleep; the whole copy wakes once its references are remapped.
    copy->activeInHierarchy_ = false;
    copy->activeSelf_ = src->activeSelf_;
    copy->layer_ = src->layer_;
    copy->transform_.localPosition_ = src->transform_.localPosition_;
    copy->transform_.localRotation_ = src->transform_.localRotation_;
    copy->transform_.localScale_ = src->transform_.localScale_;
    map.Add(src, copy);
    created.push_back(copy);
    for (auto& c : src->components_) {
        // A destroyed component can still sit in the list while its object is being torn down; it
        // gets neither a copy nor a map entry.
        if (c->destroyed_) continue;
        Component* cc = copy->Attach(c->Clone());
        map.Add(c.get(), cc);
    }
    // Recurses with the copy as parent, so the new hierarchy mirrors the source and keeps its
    // sibling order.
    for (Transform* child : src->transform_.children_) CloneTree(child->gameObject(), &copy->transform_, map, created);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the original object is null");
        return nullptr;
    }
    CloneMap map;
    std::vector<GameObject*> created;
    // Cloned without a parent first. If the parent lay inside the original's own subtree,
    // attaching at once would change a child list that CloneTree is still walking.
    GameObject* copy = CloneTree(original, nullptr, map, created);
    // Needs the finished map, since a component may refer to an object that was cloned after it.
    for (GameObject* go : created)
        for (auto& c : go->components_) c->RemapReferences(map);
    if (parent) {
        if (worldPositionStays) {
            // Carries over world position and rotation but not world scale: the copy keeps its
            // local scale under the new parent.
            Vec3 p = original->transform()->Position();
            Quat r = original->transform()->Rotation();
            copy->transform_.SetParent(parent, false);
            copy->transform_.SetPositionAndRotation(p, r);
        } else {
            copy->transform_.SetParent(parent, false);
        }
    } else {
        // CloneTree wrote the local pose fields directly, so the cached matrix has to be marked
        // stale by hand.
        copy->transform_.MarkDirty();
        copy->RefreshActive(true);
    }
    return copy;
}

// Marks the whole subtree at once, so Step skips its components for the rest of the frame although
// the memory is still there.
void World::MarkPending(GameObject* go) {
    go->Token()->destroyPending = true;
    for (auto& c : go->components_) c->Token()->destroyPending = true;
    for (Transform* t : go->transform_.children_) MarkPending(t->gameObject());
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0.0f) {
        // Due in scaled game time: a delay of 2 asked for at time 10 falls due at the first flush
        // where time reaches 12, and a time scale of 0 holds it back. The object is not marked
        // pending until then, so it keeps updating.
        delayedDestroy_.push_back({Ref<Object>(object), time.time + delay});
        return;
    }
    // A repeated call, or one for a child of an object already marked, adds no second queue entry.
    if (object->IsDestroyPending()) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        MarkPending(go);
    else
        object->Token()->destroyPending = true;
    // Outside a frame it goes at the end of the next one.
    pendingDestroy_.push_back(Ref<Object>(object));
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyNow(c);
}

void World::FlushDestroyed() {
    // The index advances just when an entry stays, because erasing shifts the next entry into the
    // same slot.
    for (size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].object) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
        } else if (delayedDestroy_[i].dueTime <= time.time) {
            // Taken before the erase, which discards the reference. Destroy then queues the
            // object, and the loop below handles it in this same flush.
            Object* o = delayedDestroy_[i].object.Get();
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            Destroy(o);
        } else {
            ++i;
        }
    }
    // OnDestroy handlers may destroy more; run until nothing is left.
    while (!pendingDestroy_.empty()) {
        // Moved out so that callbacks can append to pendingDestroy_ without disturbing the batch
        // being walked.
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& ref : batch) {
            Object* o = ref.Get();
            // Empty when an earlier entry took the object along, such as a parent queued before
            // its child.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyNow(c);
        }
    }
    if (componentHoles_) {
        // Holes are closed here, after the component loops of the frame, and survivors are
        // renumbered because Unregister uses the index as a slot. With [A, null, B], B moves from
        // 2 to 1.
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
        componentHoles_ = false;
    }
}

void World::DestroyNow(Component* c) {
    if (c->destroyed_) return;
    GameObject* go = c->owner_;
    if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
    }
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    // Erasing drops the owning pointer, so c must not be used after this.
    if (it != list.end()) list.erase(it);
}

// Works in three passes over the subtree: disable, then OnDestroy, then free. The callbacks of one
// object can therefore still reach the others in the subtree.
void World::DestroyNow(GameObject* root) {
    Ref<GameObject> rootRef(root);
    MarkPending(root);
    // Holds references rather than pointers because a callback may destroy an object in the list;
    // the later passes skip those that are gone.
    std::vector<Ref<GameObject>> subtree;
    std::vector<Transform*> stack{&root->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.emplace_back(t->gameObject());
        // Pushed in reverse so siblings pop in order, and a parent comes before its descendants.
        // The last pass walks the list backwards and depends on that.
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // Loops by index because a callback may add components and reallocate the list.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
        }
        go->activeInHierarchy_ = false;
    }
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Children first, so each detaches from a parent that still exists.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go) continue;
        // Clears the slots in components_ before the components are freed, so Step finds null
        // there and not a stale pointer.
        for (auto& c : go->components_) Unregister(c.get());
        go->transform_.DetachFromParent();
        // Any children added during the callbacks go with it.
        while (!go->transform_.children_.empty()) DestroyNow(go->transform_.children_.back()->gameObject());
        // Read after the nested destruction above, which may have moved this object to another
        // slot.
        int idx = go->registryIndex_;
        auto slot = static_cast<size_t>(idx);
        std::unique_ptr<GameObject> owned = std::move(objects_[slot]);
        if (slot + 1 != objects_.size()) {
            // Fills the gap with the last object instead of shifting the rest. Removing slot 1 of
            // 5 moves slot 4 into slot 1 and renumbers that object.
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->registryIndex_ = idx;
        }
        objects_.pop_back();
        owned.reset();
    }
}

GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* t : roots_) {
        if (t->gameObject()->Name() != head) continue;
        if (slash == std::string_view::npos) return t->gameObject();
        // Root names need not be unique: when the rest of the path fails under one match, the
        // search goes on to the next.
        if (Transform* f = t->Find(path.substr(slash + 1))) return f->gameObject();
    }
    return nullptr;
}

void World::Register(Component* c) {
    c->registryIndex_ = static_cast<int>(components_.size());
    components_.push_back(c);
}

void World::Unregister(Component* c) {
    if (c->registryIndex_ < 0) return;
    // The slot is emptied, not erased, so loops in Step that are walking the list by index stay on
    // course.
    components_[static_cast<size_t>(c->registryIndex_)] = nullptr;
    c->registryIndex_ = -1;
    componentHoles_ = true;
}

int World::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(fn)});
    return id;
}

void World::RemoveHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void World::RunPhase(FramePhase phase) {
    phase_ = phase;
    // Loops by index because a handler may create another system, which grows the list.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->OnPhase(phase);
    // Runs from a copy, so hooks may add or remove hooks. One removed during the phase can still
    // run this time, and one added waits for the next run.
    auto hooks = hooks_;
    for (auto& h : hooks)
        if (h.phase == phase) h.fn();
}

void World::Step(float dt) {
    World* previous = g_current;
    g_current = this;
    inFrame_ = true;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    // Summed in double: a float sum drifts by seconds per hour of play.
    if (time.time != static_cast<float>(exactTime_)) exactTime_ = time.time;  // set from outside
    if (time.unscaledTime != static_cast<float>(exactUnscaledTime_)) exactUnscaledTime_ = time.unscaledTime;
    // With dt 0.02 and a time scale of 0.5, game time gains 0.01 while unscaled time gains 0.02.
    exactTime_ += time.deltaTime;
    exactUnscaledTime_ += dt;
    time.time = static_cast<float>(exactTime_);
    time.unscaledTime = static_cast<float>(exactUnscaledTime_);
    ++time.frameCount;

    RunPhase(FramePhase::Input);

    // Components that woke during this frame's update wait for the next one.
    size_t n = components_.size();
    phase_ = FramePhase::Update;
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // An inactive component keeps started_ false, so its Start comes in the first frame that
        // finds it active.
        if (!c || c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    // Counted again because Start may have woken more components. Those are in range now, but
    // started_ is still false and they are skipped.
    n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        c->Update();
    }
    RunPhase(FramePhase::Update);
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::Schedule);

    n = components_.size();
    phase_ = FramePhase::LateUpdate;
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        c->LateUpdate();
    }
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::EndOfFrame);
    // Objects queued by Destroy during the frame stay allocated up to this point.
    FlushDestroyed();
    inFrame_ = false;
    // Hands the current world back to whoever held it, or keeps this one if there was none.
    g_current = previous ? previous : this;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return World::Current().Instantiate(original, parent, worldPositionStays);
}
void Destroy(Object* object, float delay) { World::Current().Destroy(object, delay); }

// Time facade over the current world.
float Time::DeltaTime() { return World::Current().time.deltaTime; }
float Time::UnscaledDeltaTime() { return World::Current().time.unscaledDeltaTime; }
float Time::TimeSinceStart() { return World::Current().time.time; }
float Time::UnscaledTime() { return World::Current().time.unscaledTime; }
float Time::TimeScale() { return World::Current().time.timeScale; }
// A negative scale becomes 0, so game time can stop but not run backwards.
void Time::SetTimeScale(float s) { World::Current().time.timeScale = s < 0 ? 0 : s; }
long Time::FrameCount() { return World::Current().time.frameCount; }

}  // namespace engine
