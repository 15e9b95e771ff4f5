#pragma once
// The screen manager, as far as play needs it so far: the HUD and overlay
// references and the request to open a screen. The screen stack comes later.
#include <vector>

#include "engine/core/Object.h"
#include "game/flow/MSingleton.h"
#include "game/ui/UIType.h"

namespace game {

class CommonUI;
class GameUI;

class UIManager : public MSingleton<UIManager> {
public:
    engine::Ref<GameUI> gameUI;
    engine::Ref<CommonUI> commonUI;

    void OpenUI(UIType uiType);
    // Every screen asked for so far, oldest first.
    const std::vector<UIType>& OpenedUI() const { return opened_; }

    const char* TypeName() const override { return "UIManager"; }

private:
    std::vector<UIType> opened_;
};

}  // namespace game
