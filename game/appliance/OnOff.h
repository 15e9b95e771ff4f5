#pragma once
// A fastener (a screw, a clip): holds its node's part and is opened before it
// and closed after it.
#include "game/appliance/ItemBase.h"

namespace game {

struct PartNode;

class OnOff : public ItemBase {
public:
    OnOff() = default;

    PartNode* mNode = nullptr;  // set when the tree is built
    int toolId = 0;

    // Run when a step list that contains this fastener's node is built.
    virtual void InitOnOff() {}
    void OnOpened() override;
    void OnFinished() override;

    static void DeclareFields(engine::reflect::RecordBuilder<OnOff>& b) {
        b.Base<ItemBase>().Field("toolId", &OnOff::toolId);
    }
};

}  // namespace game
