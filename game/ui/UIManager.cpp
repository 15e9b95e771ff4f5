#include "game/ui/UIManager.h"

#include <string>

#include "game/flow/UtilityTool.h"

namespace game {

void UIManager::OpenUI(UIType uiType) {
    opened_.push_back(uiType);
    UtilityTool::Log("open ui : " + engine::reflect::TypeOf<UIType>().EnumName(static_cast<int>(uiType)));
}

}  // namespace game
