#pragma once
// Base of every hand-held tool. Tools never listen to touches: the part that
// owns the current step moves them and calls these hooks.
#include "game/appliance/ItemBase.h"

namespace game {

class ToolBase : public ItemBase {
public:
    ToolBase() = default;

    // Starts the tool's working action (effect, sound, spin).
    virtual void DoAction() {}
    virtual void StopAction() {}

    static void DeclareFields(engine::reflect::RecordBuilder<ToolBase>& b) { b.Base<ItemBase>(); }
};

}  // namespace game
