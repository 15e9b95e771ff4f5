#pragma once
// The appliance's frame: the root of its part tree, which is never taken off.
#include "game/appliance/Part.h"

namespace game {

class FixedPart : public engine::ComponentOf<FixedPart, Part> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FixedPart>& b) { b.Base<Part>(); }
};

}  // namespace game
