// A copy made by Instantiate carries exactly the declared fields (inherited
// ones included) and starts every other member fresh; a component's content
// name is the one it was registered under.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/core/World.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/prefab/RenderSections.h"

namespace {
using engine::GameObject;
using engine::Ref;
namespace reflect = engine::reflect;

struct Wire {
    Ref<GameObject> head;
    engine::Transform* tail = nullptr;
    float length = 1;
    int touches = 0;  // runtime: how often the player touched it
    static void DeclareFields(reflect::RecordBuilder<Wire>& f) {
        f.Field("head", &Wire::head).Field("tail", &Wire::tail).Field("length", &Wire::length);
    }
};

class Fitting : public engine::Component {
public:
    int size = 0;
    bool fitted = false;  // runtime
    static void DeclareFields(reflect::RecordBuilder<Fitting>& f) { f.Field("size", &Fitting::size); }
};

class Junction : public engine::ComponentOf<Junction, Fitting> {
public:
    std::string label;
    // Default elements with runtime state, so a copy shows its elements are new wires.
    std::vector<Wire> wires{Wire{{}, nullptr, 1, 8}, Wire{{}, nullptr, 1, 8}};
    Ref<Fitting> partner;
    std::shared_ptr<ptest::Curve> curve;
    // Runtime state a copy must not inherit.
    int state = 0;
    Ref<GameObject> borrowedEffect;
    std::vector<int> history;
    static void DeclareFields(reflect::RecordBuilder<Junction>& f) {
        f.Base<Fitting>();
        f.Field("label", &Junction::label).Field("wires", &Junction::wires);
        f.Field("partner", &Junction::partner).Field("curve", &Junction::curve);
    }
};

// Declares nothing itself: its copies carry the base's fields.
class PlainFitting : public engine::ComponentOf<PlainFitting, Fitting> {};

// Content knows it by an older name than its class.
class Socket : public engine::ComponentOf<Socket> {};

class Clone : public ::testing::Test {
protected:
    engine::World world;
};

TEST_F(Clone, CopiesDeclaredFieldsRemapsReferencesAndStartsRuntimeStateFresh) {
    GameObject* outside = world.CreateObject("Outside");
    GameObject* root = world.CreateObject("Box");
    GameObject* plug = world.CreateObject("Plug", root->transform());
    auto* j = root->AddComponent<Junction>();
    auto* partner = plug->AddComponent<PlainFitting>();
    partner->size = 7;
    partner->fitted = true;
    j->size = 3;
    j->fitted = true;
    j->label = "mains";
    j->wires = {Wire{plug, plug->transform(), 2.5f, 4}};
    j->wires.push_back(Wire{outside, outside->transform(), 0.5f, 9});
    j->partner = partner;
    j->curve = std::make_shared<ptest::Curve>();
    j->state = 5;
    j->borrowedEffect = outside;
    j->history = {1, 2, 3};
    j->SetEnabled(false);

    GameObject* copy = world.Instantiate(root);
    GameObject* plugCopy = copy->FindChild("Plug");
    ASSERT_NE(plugCopy, nullptr);
    auto* c = copy->GetComponent<Junction>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c, j);

    EXPECT_EQ(c->size, 3) << "inherited field";
    EXPECT_EQ(c->label, "mains");
    EXPECT_FALSE(c->Enabled());
    ASSERT_EQ(c->wires.size(), 2u);
    EXPECT_EQ(c->wires[0].head.Get(), plugCopy) << "a reference inside the copy points into the copy";
    EXPECT_EQ(c->wires[0].tail, plugCopy->transform());
    EXPECT_EQ(c->wires[0].length, 2.5f);
    EXPECT_EQ(c->wires[1].head.Get(), outside) << "a reference outside the copy stays";
    EXPECT_EQ(c->wires[1].tail, outside->transform());
    EXPECT_EQ(c->partner.Get(), plugCopy->GetComponent<PlainFitting>());
    EXPECT_EQ(c->curve, j->curve) << "resources are shared";

    EXPECT_FALSE(c->fitted);
    EXPECT_EQ(c->state, 0);
    EXPECT_EQ(c->borrowedEffect.Get(), nullptr);
    EXPECT_TRUE(c->history.empty());
    EXPECT_EQ(c->wires[0].touches, 0) << "undeclared members of list elements start fresh too";
    EXPECT_EQ(c->wires[1].touches, 0);

    auto* partnerCopy = plugCopy->GetComponent<PlainFitting>();
    EXPECT_EQ(partnerCopy->size, 7) << "a kind without its own declarations copies its base's";
    EXPECT_FALSE(partnerCopy->fitted);

    // Independent: editing the copy's list leaves the original's alone.
    c->wires.clear();
    EXPECT_EQ(j->wires.size(), 2u);
    EXPECT_EQ(j->wires[0].head.Get(), plug);
}

TEST_F(Clone, AShorterListReplacesTheDefaultElementsInsteadOfKeepingThem) {
    GameObject* root = world.CreateObject("Box");
    auto* j = root->AddComponent<Junction>();
    j->wires = {Wire{nullptr, nullptr, 3.0f, 0}};
    auto* c = world.Instantiate(root)->GetComponent<Junction>();
    ASSERT_EQ(c->wires.size(), 1u);
    EXPECT_EQ(c->wires[0].length, 3.0f);
    EXPECT_EQ(c->wires[0].touches, 0);
    j->wires.clear();
    EXPECT_TRUE(world.Instantiate(root)->GetComponent<Junction>()->wires.empty());
}

TEST(ComponentTypeName, IsTheRegisteredNameForEveryRegisteredComponent) {
    engine::RegisterEngineComponents();
    ptest::RegisterTestComponents();
    engine::ComponentRegistry::Register<Socket>("WallSocket");
    const auto all = engine::ComponentRegistry::All();
    ASSERT_GT(all.size(), 10u);
    for (const auto* e : all) {
        std::unique_ptr<engine::Component> c = e->create();
        EXPECT_STREQ(c->TypeName(), e->name.c_str());
        // A copy is the same kind.
        EXPECT_STREQ(c->Clone()->TypeName(), e->name.c_str());
    }
    EXPECT_STREQ(Socket().TypeName(), "WallSocket");
    // Unregistered kinds go by their class name.
    EXPECT_STREQ(PlainFitting().TypeName(), "PlainFitting");
}

}  // namespace
