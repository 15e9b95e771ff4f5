#include "game/ui/GameUI.h"

namespace game {

void GameUI::OnStart(PartIconType type) {
    // A part re-enters its start after each pose move; the icon is lit once.
    int& n = active_[type];
    if (n == 0) n = 1;
}

void GameUI::OnFinish(PartIconType type) {
    auto it = active_.find(type);
    if (it != active_.end() && it->second > 0) --it->second;
}

engine::Vec3 GameUI::GetItemScreenPosition(std::function<void()> callBack) {
    if (callBack) callBack();
    engine::Vec3 p = shelfScreenPos + shelfSlotStep * static_cast<float>(currMaxIndex);
    ++currMaxIndex;
    return p;
}

void GameUI::ReduceMaxIndex() {
    if (--currMaxIndex <= 0) currMaxIndex = 0;
}

void GameUI::DoTrashAnima() { ++trashAnimaCount; }

void GameUI::FinishGroup() { isGroupFinished = true; }

int GameUI::ActiveCount(PartIconType type) const {
    auto it = active_.find(type);
    return it == active_.end() ? 0 : it->second;
}

}  // namespace game
