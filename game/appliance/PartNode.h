#pragma once
// The serialized assembly tree of an appliance and the nodes built from it.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace game {

class Group;
class OnOff;
class Part;

// One entry of the pre-order tree: a node id and how many children follow.
struct PartNodeKey {
    int partNodeID = 0;
    int childCount = 0;

    template <class T>
    static void DeclareFields(engine::reflect::RecordBuilder<T>& b) {
        b.Field("partNodeID", &T::partNodeID).Field("childCount", &T::childCount);
    }
};

// A node of the tree built at run time.
struct PartNodeKey_Tree {
    PartNodeKey_Tree(int id, PartNodeKey_Tree* parent) : parentPartNodeKey_Tree(parent), partNodeID(id) {}
    std::vector<std::unique_ptr<PartNodeKey_Tree>> subPartNodeIdList;
    PartNodeKey_Tree* parentPartNodeKey_Tree = nullptr;
    int partNodeID = 0;
};

// One part with the fasteners that hold it, in opening and closing order.
struct PartNode {
    std::vector<engine::Ref<OnOff>> onOffList;
    engine::Ref<Part> mPart;
    PartNodeKey_Tree* treeNode = nullptr;  // set when the tree is built
    Group* group = nullptr;                // set when the tree is built
    int partNodeID = 0;

    void OnStart();
    // The part is to be put back.
    void OnResume();
    void OnFinish();
    static void InitOnOffList(const std::vector<engine::Ref<OnOff>>& list);

    static void DeclareFields(engine::reflect::RecordBuilder<PartNode>& b);
};

struct PartNodeDic {
    int key = 0;
    PartNode value;

    template <class T>
    static void DeclareFields(engine::reflect::RecordBuilder<T>& b) {
        b.Field("key", &T::key).Field("value", &T::value);
    }
};

}  // namespace game
