#pragma once
// Keeps a screen authored for the 720 x 1280 reference whole on screens wider
// than 9:16, where matching the width leaves less than 1280 units of height:
// the screen is laid out on a canvas as much larger as the screen is wider,
// and scaled back down to fit. Narrower and 9:16 screens are left alone.
// Runs once, when the component wakes; it belongs on a screen's root, which
// fills the canvas.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace game {

class FitExpand : public engine::ComponentOf<FitExpand> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FitExpand>&) {}

protected:
    void Awake() override;
};

}  // namespace game
