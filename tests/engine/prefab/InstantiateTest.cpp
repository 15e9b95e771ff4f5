// Copies of a prefab are independent and their references point inside each copy.
#include <gtest/gtest.h>

#include <fstream>

#include "TestComponents.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/prefab/PrefabDump.h"
#include "engine/resources/ContentProblems.h"
#include "tests/support/TempDir.h"

namespace {
using engine::GameObject;
using ptest::Assembly;
using ptest::Fastener;
using ptest::Panel;

// A small appliance: the root's Assembly names parts and fasteners deep in the tree.
const char* kAppliance = R"({
  "name": "Washer",
  "components": [{"type": "Assembly", "fields": {
    "target": "Body/Door/Handle", "pivot": "Body/Door", "panel": "Body/Door",
    "nodes": [{"key": 1, "value": {"onOffList": ["Body/Door/Screw1", "Body/Door/Screw2"], "mPart": "Body/Door"}}]
  }}],
  "children": [{"name": "Body", "children": [
    {"name": "Door", "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": 2}, "layer": 9,
     "components": [{"type": "Panel", "fields": {"slot": "Part02"}}],
     "children": [
       {"name": "Screw1", "components": [{"type": "Fastener", "fields": {"turns": 5}}]},
       {"name": "Screw2", "active": false, "components": [{"type": "Fastener", "enabled": false}]},
       {"name": "Handle"}
     ]}
  ]}]
})";

// googletest builds a fresh fixture for each TEST_F, so no test sees objects left in another's
// world. ExpectLinkedInside compares the references of a copy with objects looked up by path from
// that copy's own root.
class Instantiate : public ::testing::Test {
protected:
    // Component types are found by their registered names, so registration has to come before
    // Parse; otherwise "Assembly" would be reported as an unknown component type.
    void SetUp() override { ptest::RegisterTestComponents(); }
    // The capture lives just for this call and turns a reported problem into a test failure. The
    // streamed Lines().front() is evaluated only when the expectation fails, so an empty list is
    // not read. The last argument names a root whose JSON has no name.
    std::shared_ptr<const engine::Prefab> Parse(const char* text) {
        engine::ContentProblemCapture capture;
        auto p = engine::Prefab::Parse(text, "washer.json", "Washer");
        EXPECT_TRUE(capture.Problems().empty()) << capture.Lines().front();
        return p;
    }
    // Checks that every reference of the copy at root lands inside that copy.
    static void ExpectLinkedInside(GameObject* root) {
        auto* a = root->GetComponent<Assembly>();
        ASSERT_NE(a, nullptr);
        GameObject* door = root->FindChild("Body/Door");
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(a->target.Get(), root->FindChild("Body/Door/Handle"));
        // The JSON gives the same text, Body/Door, for pivot and panel. The kind of field decides
        // the result: the object's transform for pivot, its Panel component for panel.
        EXPECT_EQ(a->pivot, door->transform());
        EXPECT_EQ(a->panel.Get(), door->GetComponent<Panel>());
        ASSERT_EQ(a->nodes.size(), 1u);
        auto& node = a->nodes[0].value;
        EXPECT_EQ(node.mPart.Get(), door->GetComponent<Panel>());
        ASSERT_EQ(node.onOffList.size(), 2u);
        EXPECT_EQ(node.onOffList[0].Get(), root->FindChild("Body/Door/Screw1")->GetComponent<Fastener>());
        // Screw2 is inactive and its Fastener disabled, yet the reference must still resolve to
        // it.
        EXPECT_EQ(node.onOffList[1].Get(), root->FindChild("Body/Door/Screw2")->GetComponent<Fastener>());
    }
    engine::World world;
};
}  // namespace

TEST_F(Instantiate, TwoCopiesAreIndependentAndLinkedInsideThemselves) {
    auto prefab = Parse(kAppliance);
    ASSERT_NE(prefab, nullptr);
    GameObject* first = prefab->Instantiate(world);
    GameObject* second = prefab->Instantiate(world);
    ASSERT_NE(first, second);
    ExpectLinkedInside(first);
    ExpectLinkedInside(second);

    GameObject* door = first->FindChild("Body/Door");
    EXPECT_EQ(door->Layer(), 9);
    EXPECT_EQ(door->transform()->LocalPosition(), engine::Vec3(0, 1, 0));
    EXPECT_EQ(door->transform()->LocalScale(), engine::Vec3(2));
    // An angle may lose a little precision on its way through a rotation, hence the tolerance.
    EXPECT_NEAR(door->transform()->LocalEulerAngles().y, 90.0f, 1e-4f);
    EXPECT_EQ(door->GetComponent<Panel>()->slot, ptest::Slot::Part02);
    EXPECT_FALSE(first->FindChild("Body/Door/Screw2")->ActiveSelf());
    EXPECT_FALSE(first->FindChild("Body/Door/Screw2")->GetComponent<Fastener>()->Enabled());
    // No Step has run yet, so this shows that the Fastener of an active object is awake by the
    // time Instantiate returns.
    EXPECT_TRUE(first->FindChild("Body/Door/Screw1")->GetComponent<Fastener>()->IsAwake());

    // Changing or destroying one copy leaves the other alone.
    first->GetComponent<Assembly>()->nodes[0].value.onOffList.clear();
    first->FindChild("Body/Door")->GetComponent<Panel>()->slot = ptest::Slot::Part03;
    // Handle is what the first copy's target points to. Once it is destroyed the reference must
    // report itself dangling at once, with no world step between.
    world.DestroyImmediate(first->FindChild("Body/Door/Handle"));
    EXPECT_TRUE(first->GetComponent<Assembly>()->target.IsDangling());
    ExpectLinkedInside(second);
    EXPECT_EQ(second->FindChild("Body/Door")->GetComponent<Panel>()->slot, ptest::Slot::Part02);
}

// Here the source is a live object rather than a prefab. World::Instantiate has to map each
// reference to an object within the source onto its counterpart in the copy, and leave the
// source's own references as they were.
TEST_F(Instantiate, CopyingAnInstanceKeepsDeclaredReferencesInsideTheNewCopy) {
    auto prefab = Parse(kAppliance);
    GameObject* original = prefab->Instantiate(world);
    // Generic remapping from the declarations; the components wrote none by hand.
    GameObject* copy = world.Instantiate(original);
    ExpectLinkedInside(copy);
    ExpectLinkedInside(original);

    // A copy of a subtree keeps references that point outside it.
    GameObject* body = original->FindChild("Body");
    // This component gets one reference out of the Body subtree, to the root above it, and one
    // into it, to Door. The root is not copied, so target must stay on it; Door is, so pivot must
    // move to the new Door.
    auto* inner = body->AddComponent<Assembly>();
    inner->target = original;
    inner->pivot = body->FindChild("Door")->transform();
    GameObject* bodyCopy = world.Instantiate(body);
    auto* innerCopy = bodyCopy->GetComponent<Assembly>();
    EXPECT_EQ(innerCopy->target.Get(), original);
    EXPECT_EQ(innerCopy->pivot, bodyCopy->FindChild("Door")->transform());
}

TEST_F(Instantiate, InstantiatesUnderAParentAndAwakensOnlyWhenLinked) {
    // A component that checks its references when it wakes.
    struct Probe : engine::ComponentOf<Probe> {
        engine::Ref<GameObject> other;
        bool sawOther = false;
        // The result is stored at wake time because other is linked either way once Instantiate
        // has returned; the saved flag alone shows whether linking came first.
        void Awake() override { sawOther = other.Get() != nullptr; }
        static void DeclareFields(engine::reflect::RecordBuilder<Probe>& f) { f.Field("other", &Probe::other); }
    };
    engine::ComponentRegistry::Register<Probe>("Probe");
    // The component names Late before that child appears in the text, so the path can be resolved
    // only once the child is known.
    auto prefab = Parse(R"({"name": "P", "components": [{"type": "Probe", "fields": {"other": "Late"}}],
                            "children": [{"name": "Late"}]})");
    GameObject* holder = world.CreateObject("Holder");
    GameObject* go = prefab->Instantiate(world, holder->transform());
    EXPECT_EQ(go->transform()->Parent(), holder->transform());
    EXPECT_TRUE(go->GetComponent<Probe>()->sawOther);
    EXPECT_TRUE(go->ActiveInHierarchy());
}

TEST_F(Instantiate, NestedPrefabsAreCopiedInWithOverridesAndCachedOnce) {
    rbtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Parts");
    // The temporary stream is closed at the end of the statement, which puts the whole text on
    // disk before Load reads it. The path "Head" is relative to the Screw root.
    std::ofstream(dir.File("Parts/Screw.json"))
        << R"({"name": "Screw", "components": [{"type": "Fastener", "fields": {"turns": 2}}, {"type": "Assembly",
              "fields": {"target": "Head"}}], "children": [{"name": "Head"}]})";
    // S1 overrides the name and position of the nested prefab; S2 adds a child and a Panel. The
    // outer Assembly reaches into both: S1/Head comes from Screw.json, S2/Extra from this file.
    std::ofstream(dir.File("Door.json")) << R"({"name": "Door", "children": [
        {"prefab": "Parts/Screw", "name": "S1", "transform": {"position": [1, 0, 0]}},
        {"prefab": "Parts/Screw", "name": "S2", "children": [{"name": "Extra"}],
         "components": [{"type": "Panel"}]}
      ], "components": [{"type": "Assembly", "fields": {"items": ["S1/Head", "S2/Extra"],
                                                        "nodes": [{"value": {"onOffList": ["S2"]}}]}}]})";
    engine::Resources::SetContentRoot(dir.Path().string());
    engine::ContentProblemCapture capture;
    auto door = engine::Prefab::Load("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(capture.Problems().empty()) << capture.Lines().front();
    EXPECT_EQ(engine::Prefab::Load("Door"), door) << "loaded once, then cached";

    GameObject* go = door->Instantiate(world);
    GameObject* s1 = go->FindChild("S1");
    GameObject* s2 = go->FindChild("S2");
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s1->transform()->LocalPosition(), engine::Vec3(1, 0, 0));
    // S2 lists its own components, and they are added to those of Screw.json: the Fastener with
    // its 2 turns remains next to the new Panel.
    EXPECT_EQ(s2->GetComponent<Fastener>()->turns, 2);
    EXPECT_NE(s2->GetComponent<Panel>(), nullptr);
    // The nested prefab's own reference points inside its own copy.
    EXPECT_EQ(s1->GetComponent<Assembly>()->target.Get(), s1->FindChild("Head"));
    EXPECT_EQ(s2->GetComponent<Assembly>()->target.Get(), s2->FindChild("Head"));
    auto* a = go->GetComponent<Assembly>();
    ASSERT_EQ(a->items.size(), 2u);
    EXPECT_EQ(a->items[0].Get(), s1->FindChild("Head"));
    EXPECT_EQ(a->items[1].Get(), s2->FindChild("Extra"));
    // "S2" names an object; the element type of the list picks its Fastener, which comes from the
    // nested prefab.
    EXPECT_EQ(a->nodes[0].value.onOffList[0].Get(), s2->GetComponent<Fastener>());
    engine::Resources::SetContentRoot("content");
}

TEST_F(Instantiate, DumpShowsTheTreeWithComponentsAndFields) {
    auto prefab = Parse(R"({"name": "Box", "components": [{"type": "Assembly", "fields": {
        "count": 2, "target": "Lid", "nodes": [{"key": 1, "value": {"mPart": "Lid"}}]}}],
        "children": [{"name": "Lid", "layer": 9, "active": false, "transform": {"position": [0, 1, 0]},
                      "components": [{"type": "Panel", "enabled": false}]}]})");
    std::string dump = engine::DumpTree(*prefab->Instantiate(world));
    // Each expected text ends in a newline, so "count = 2" would not match a longer number such as
    // 25. The slot line shows that a field the JSON leaves out is dumped too, with the value it
    // has by default.
    for (const char* line : {"Box\n", "  + Assembly\n", "      count = 2\n", "      target = \"Lid\"\n",
                             "      nodes: (1 item)\n", "        [0]:\n", "            mPart = \"Lid\"\n",
                             "  Lid  [inactive]  [layer 9]\n", "    @ position [0.0,1.0,0.0] rotation [0.0,0.0,0.0] scale [1.0,1.0,1.0]\n",
                             "    + Panel  [disabled]\n", "        slot = \"None\"\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << "missing: " << line << "in:\n" << dump;
}
