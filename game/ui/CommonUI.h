#pragma once
// The overlay above all screens, as far as play needs it so far: the scene
// mask that dims the workshop around the appliance.
#include "engine/core/Component.h"

namespace game {

class CommonUI : public engine::ComponentOf<CommonUI> {
public:
    bool isShowSceneMask = false;

    // Each acts only on a change: showing twice in a row shows once.
    void ShowSceneMaskImage();
    void HideSceneMaskImage();

    const char* TypeName() const override { return "CommonUI"; }
};

}  // namespace game
