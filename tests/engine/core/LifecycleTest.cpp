/*
 * Pins down when the world calls component callbacks, when destruction takes effect, and how
 * objects are found and copied. Tracer components append their tag and the callback's name to the
 * fixture's trace, and Take reads and empties it between steps. On an active object Awake and
 * OnEnable run at once, while Start waits for the next Step. Destroy only marks its target, which
 * goes at the end of a later or the current Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {
std::vector<std::string>* g_trace = nullptr;

class Tracer : public ComponentOf<Tracer> {
public:
    explicit Tracer(std::string tag = "t") : tag(std::move(tag)) {}
    std::string tag;
    std::function<void(Tracer&)> onUpdate;
    // Declaring the tag lets Instantiate carry it over, and it must be in place before the copy's
    // Awake reports under it.
    static void DeclareFields(reflect::RecordBuilder<Tracer>& f) { f.Field("tag", &Tracer::tag); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override {
        Say("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void Say(const char* what) {
        // The pointer is null outside a running test, and callbacks arriving then are dropped.
        if (g_trace) g_trace->push_back(tag + "." + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Members are destroyed in reverse order, so the trace goes before the world. Objects still
    // alive then get their last callbacks from the world's destructor, and without this reset they
    // would write into a vector that no longer exists.
    void TearDown() override { g_trace = nullptr; }
    // Hands the entries over and leaves the trace empty, so each check sees what happened since
    // the last call.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
    World world;
    std::vector<std::string> trace;
};
}  // namespace

TEST_F(LifecycleTest, FullOrderFromCreationToDestruction) {
    GameObject* go = world.CreateObject("a");
    go->AddComponent<Tracer>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
    world.Destroy(go);
    EXPECT_NE(world.Find("a"), nullptr) << "destruction waits for the end of the frame";
    world.Step(0.016f);
    // An object marked before the step gets no further Update or LateUpdate, just the two closing
    // calls.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(world.Find("a"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsSleepUntilActivated) {
    GameObject* parent = world.CreateObject("p");
    parent->SetActive(false);
    GameObject* child = world.CreateObject("c", parent->transform());
    // The child's own flag is on, but the inactive parent holds back even Awake.
    child->AddComponent<Tracer>("c");
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    world.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    // Activation runs the callbacks inside SetActive, without a step. Awake happens once in a
    // component's life, so the later activations below bring OnEnable alone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
    // Disabling a component of an inactive object says nothing; re-activation respects it.
    child->GetComponent<Tracer>()->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_TRUE(Take().empty());
    child->GetComponent<Tracer>()->SetEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    GameObject* spawner = world.CreateObject("s");
    auto* t = spawner->AddComponent<Tracer>("s");
    int spawned = 0;
    t->onUpdate = [&](Tracer&) {
        // The counter limits the spawning to the first update; otherwise every step would add
        // another object.
        if (spawned++ == 0) world.CreateObject("n")->AddComponent<Tracer>("n");
    };
    Take();
    world.Step(0.016f);
    // The new object wakes inside the spawner's Update but gets neither Start nor LateUpdate in
    // this frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"s.Start", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
    world.Step(0.016f);
    // Pending Start calls run before the whole update pass, so n.Start comes ahead of s.Update
    // even though s is older.
    EXPECT_EQ(Take(), (std::vector<std::string>{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringUpdateSkipsTheRestOfTheFrame) {
    GameObject* a = world.CreateObject("a");
    auto* ta = a->AddComponent<Tracer>("a");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Tracer>("b");
    world.Step(0.016f);
    Take();
    // A Ref notices when its object is destroyed, whereas the raw pointer b would keep pointing at
    // freed memory.
    Ref<GameObject> bref(b);
    ta->onUpdate = [&](Tracer&) { world.Destroy(bref.Get()); };
    world.Step(0.016f);
    // Component a updates first, so b is already marked when its turn comes and misses both Update
    // and LateUpdate.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bref);
    EXPECT_TRUE(bref.IsDangling());
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsSubtree) {
    GameObject* p = world.CreateObject("p");
    p->AddComponent<Tracer>("p");
    GameObject* c = world.CreateObject("c", p->transform());
    c->AddComponent<Tracer>("c");
    Take();
    world.Destroy(p);
    world.Step(0.016f);
    auto tr = Take();
    // The last four entries are the teardown. The whole subtree is disabled before anything in it
    // is destroyed, parent first in both passes.
    std::vector<std::string> tail(tr.end() - 4, tr.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = world.CreateObject("a");
    auto* t = go->AddComponent<Tracer>("a");
    // Destroying a component is deferred like destroying an object, so the step has to come before
    // the check.
    world.Destroy(t);
    world.Step(0.016f);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    EXPECT_NE(world.Find("a"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroy) {
    GameObject* go = world.CreateObject("a");
    Ref<GameObject> ref(go);
    // Two steps reach 0.04 s and leave the object alive; the third reaches 0.06 s, past the delay
    // of 0.05 s.
    world.Destroy(go, 0.05f);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_TRUE(ref);
    world.Step(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, WorldEndTearsDownWithCallbacks) {
    {
        World inner;
        inner.CreateObject("x")->AddComponent<Tracer>("x");
        // The newest world is the current one while it lives, and its destruction makes the outer
        // world current again.
        EXPECT_EQ(&World::Current(), &inner);
    }
    EXPECT_EQ(&World::Current(), &world);
    auto tr = Take();
    // Nothing was taken earlier, so the trace also holds the creation callbacks; only the last
    // entry matters here.
    EXPECT_EQ(tr.back(), "x.OnDestroy");
}

namespace {
struct Base : ComponentOf<Base> {};
// Holds one raw pointer and one Ref, so that copying is tested with both kinds of reference. Both
// are declared as fields, which is how Instantiate gets to see them.
struct Derived : ComponentOf<Derived, Base> {
    Transform* target = nullptr;
    Ref<GameObject> other;
    static void DeclareFields(engine::reflect::RecordBuilder<Derived>& f) {
        f.Field("target", &Derived::target).Field("other", &Derived::other);
    }
};
}  // namespace

TEST_F(LifecycleTest, GetComponentByBaseTypeAndInChildren) {
    GameObject* root = world.CreateObject("root");
    GameObject* mid = world.CreateObject("mid", root->transform());
    GameObject* leaf = world.CreateObject("leaf", mid->transform());
    auto* d = leaf->AddComponent<Derived>();
    EXPECT_EQ(root->GetComponent<Base>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), d);
    // The search upwards starts with the object itself, not with its parent.
    EXPECT_EQ(leaf->GetComponentInParent<Derived>(), d);
    mid->SetActive(false);
    // Components below an inactive object are skipped unless the argument asks for them.
    EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), d);
    // FindChild takes a path below the object, without the object's own name, while World::Find
    // starts from the name of a root object.
    EXPECT_EQ(root->FindChild("mid/leaf"), leaf);
    EXPECT_EQ(world.Find("root/mid/leaf"), leaf);
    EXPECT_EQ(root->FindChild("mid/none"), nullptr);
}

TEST_F(LifecycleTest, InstantiateIsADeepCopyWithInternalReferencesRemapped) {
    GameObject* outside = world.CreateObject("outside");
    GameObject* root = world.CreateObject("root");
    GameObject* a = world.CreateObject("a", root->transform());
    GameObject* b = world.CreateObject("b", root->transform());
    // Switched off so that the test can see the copy keep each object's own active flag.
    b->SetActive(false);
    a->transform()->SetLocalPosition({1, 2, 3});
    auto* d = a->AddComponent<Derived>();
    d->target = b->transform();
    d->other = outside;
    a->AddComponent<Tracer>("copy");
    // Drops the original's callbacks, so the final trace check sees the copy's alone.
    Take();

    GameObject* copy = world.Instantiate(root);
    ASSERT_NE(copy, root);
    GameObject* ca = copy->FindChild("a");
    GameObject* cb = copy->FindChild("b");
    ASSERT_TRUE(ca && cb);
    EXPECT_FALSE(cb->ActiveSelf());
    EXPECT_EQ(ca->transform()->LocalPosition(), Vec3(1, 2, 3));
    auto* cd = ca->GetComponent<Derived>();
    ASSERT_NE(cd, d);
    EXPECT_EQ(cd->target, cb->transform()) << "reference inside the copy points into the copy";
    EXPECT_EQ(cd->other.Get(), outside) << "reference outside stays";
    EXPECT_EQ(Take(), (std::vector<std::string>{"copy.Awake", "copy.OnEnable"}));
    // The copies are independent.
    ca->transform()->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(a->transform()->LocalPosition(), Vec3(1, 2, 3));
}
