/*
 * Supplies sample components, nested records and an enum for exercising reflection and prefab
 * code. The types list their members by name in DeclareFields, which hands member pointers to a
 * RecordBuilder. Assembly gathers the widest mix of field kinds and reaches the nested records
 * through its node list. RegisterTestComponents ties the component classes to names and adds a
 * loader for the curve resource, so it has to run before anything looks these up by name.
 */
#pragma once
// Components with every kind of declared field, shaped like an appliance's
// assembly tree: node tables with nested records holding references.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/resources/Resources.h"

namespace ptest {
// None is -1, so code that stores or converts these values has to keep the sign.
enum class Slot { None = -1, Part01 = 0, Part02 = 1, Part03 = 2 };
}
// The names are declared at global scope with qualified enumerators, which is why the namespace is
// closed above and opened again below.
RB_ENUM_NAMES(ptest::Slot, {"None", ptest::Slot::None}, {"Part01", ptest::Slot::Part01},
              {"Part02", ptest::Slot::Part02}, {"Part03", ptest::Slot::Part03})

namespace ptest {
using engine::Ref;
namespace reflect = engine::reflect;

// A resource type loaded from a text file of numbers.
struct Curve {
    std::vector<float> keys;
};

class Fastener : public engine::ComponentOf<Fastener> {
public:
    int turns = 3;
    static void DeclareFields(reflect::RecordBuilder<Fastener>& f) { f.Field("turns", &Fastener::turns); }
};
// A second fastener kind, to check references by base class.
class Clip : public engine::ComponentOf<Clip, Fastener> {
public:
    // Clip adds this to the inherited turns, so a reference typed as Fastener can point at a Clip.
    float force = 1;
    static void DeclareFields(reflect::RecordBuilder<Clip>& f) {
        // Without this call the record would list force alone and the inherited turns could not be
        // found by name.
        f.Base<Fastener>();
        f.Field("force", &Clip::force);
    }
};

class Panel : public engine::ComponentOf<Panel> {
public:
    Slot slot = Slot::None;
    static void DeclareFields(reflect::RecordBuilder<Panel>& f) { f.Field("slot", &Panel::slot); }
};

struct Node {
    // The deepest nesting here: Assembly holds a list of NodePair, each holding a Node, each
    // holding this list of references.
    std::vector<Ref<Fastener>> onOffList;
    Ref<Panel> mPart;
    int partNodeID = 0;
    static void DeclareFields(reflect::RecordBuilder<Node>& f) {
        f.Field("onOffList", &Node::onOffList).Field("mPart", &Node::mPart).Field("partNodeID", &Node::partNodeID);
    }
};
struct NodePair {
    int key = 0;
    Node value;
    static void DeclareFields(reflect::RecordBuilder<NodePair>& f) {
        f.Field("key", &NodePair::key).Field("value", &NodePair::value);
    }
};

class Assembly : public engine::ComponentOf<Assembly> {
public:
    int count = 0;
    unsigned char small = 0;
    long long big = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    char letter = 'a';
    Slot slot = Slot::None;
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Color tint;
    engine::Quat turn{1, 0, 0, 0};
    std::vector<int> ids;
    // The lists differ on purpose in what their elements need. A vector of bool packs its elements
    // into bits, so they have no address of their own and cannot be reached by pointer as ints
    // can.
    std::vector<bool> flags;
    std::vector<std::vector<int>> steps;
    std::vector<Slot> slots;
    std::vector<NodePair> nodes;
    Ref<engine::GameObject> target;
    // A plain pointer next to the Ref fields, so both ways of pointing into the object tree are
    // covered.
    engine::Transform* pivot = nullptr;
    std::vector<Ref<engine::GameObject>> items;
    Ref<Panel> panel;
    std::shared_ptr<Curve> curve;

    static void DeclareFields(reflect::RecordBuilder<Assembly>& f) {
        f.Field("count", &Assembly::count).Field("small", &Assembly::small).Field("big", &Assembly::big);
        f.Field("speed", &Assembly::speed).Field("flag", &Assembly::flag).Field("title", &Assembly::title);
        f.Field("letter", &Assembly::letter).Field("slot", &Assembly::slot);
        f.Field("v2", &Assembly::v2).Field("v3", &Assembly::v3).Field("v4", &Assembly::v4);
        f.Field("tint", &Assembly::tint).Field("turn", &Assembly::turn);
        f.Field("ids", &Assembly::ids).Field("flags", &Assembly::flags).Field("steps", &Assembly::steps);
        f.Field("slots", &Assembly::slots).Field("nodes", &Assembly::nodes);
        f.Field("target", &Assembly::target).Field("pivot", &Assembly::pivot).Field("items", &Assembly::items);
        f.Field("panel", &Assembly::panel).Field("curve", &Assembly::curve);
    }
};

// No declared fields: still usable in prefabs.
class Marker : public engine::ComponentOf<Marker> {};

inline void RegisterTestComponents() {
    engine::ComponentRegistry::Register<Fastener>("Fastener");
    engine::ComponentRegistry::Register<Clip>("Clip");
    engine::ComponentRegistry::Register<Panel>("Panel");
    engine::ComponentRegistry::Register<Assembly>("Assembly");
    engine::ComponentRegistry::Register<Marker>("Marker");
    // The loader reports failure by filling error and returning null. On success it returns a
    // Curve holding the numbers in file order.
    engine::Resources::RegisterLoader<Curve>(
        "curve", {".curve"}, [](const std::string& path, std::string& error) -> std::shared_ptr<Curve> {
            auto file = engine::Resources::Resolve(path, {".curve"});
            if (!file) {
                error = "no curve file";
                return nullptr;
            }
            auto text = engine::Resources::ReadResolved(*file);
            auto c = std::make_shared<Curve>();
            size_t pos = 0;
            // Each round parses one number from the rest of the text. For "1 2.5" the first round
            // uses 1 character and the second uses 4, because stof counts the leading space, so
            // pos reaches 5 and the loop ends.
            while (text && pos < text->size()) {
                size_t used = 0;
                try {
                    c->keys.push_back(std::stof(text->substr(pos), &used));
                } catch (...) {
                    // stof throws when no number is left, for instance on a trailing newline. The
                    // keys read up to there are kept.
                    break;
                }
                pos += used;
            }
            return c;
        });
}

}  // namespace ptest
