#include "game/ui/CommonUI.h"

namespace game {

void CommonUI::ShowSceneMaskImage() {
    if (isShowSceneMask) return;
    isShowSceneMask = true;
}

void CommonUI::HideSceneMaskImage() {
    if (!isShowSceneMask) return;
    isShowSceneMask = false;
}

}  // namespace game
