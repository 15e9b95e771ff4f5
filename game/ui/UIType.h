/*
 * Fixes the set of screens and the states a screen can be in, and gives the values of both enums
 * printable names; UIManager logs the screen's name on each OpenUI call.
 */
#pragma once
// Screen identifiers (the value is the screen's slot in UIManager::uiArr) and screen states.
#include "engine/reflect/Reflect.h"
namespace game {

enum class UIType {
    MainUI = 0,
    GameUI = 1,
    UpgradeUI = 2,
    StoreUI = 3,
    SuccessUI_LevelPart = 4,
    SuccessUI_LevelPart_GetAppliance = 5,
    SuccessUI_Level = 6,
    SuccessUI_KeyUI = 7,
    SuccessUI_LuckyBox = 8,
    SuccessUI_BeforeBonus = 9,
    SuccessUI_AfterBonus = 10,
    RateUI = 11,
    QuitUI = 12,
    LoadingUI = 13,
    SettingsUI = 14,
};
// One more than the highest UIType value, which requires the values to run from 0 without gaps. If
// a value 15 were added and this stayed at 15, uiArr would still end at slot 14 and Adopt would
// index past it.
inline constexpr int kUITypeCount = 15;

// OpenUI accepts a screen only while it is inactive; freeze is for a screen that has a dialog open
// over it.
enum class UIState { inactive = 0, active = 1, freeze = 2 };

}  // namespace game

RB_ENUM_NAMES(game::UIType, {"MainUI", game::UIType::MainUI}, {"GameUI", game::UIType::GameUI},
              {"UpgradeUI", game::UIType::UpgradeUI}, {"StoreUI", game::UIType::StoreUI},
              {"SuccessUI_LevelPart", game::UIType::SuccessUI_LevelPart},
              {"SuccessUI_LevelPart_GetAppliance", game::UIType::SuccessUI_LevelPart_GetAppliance},
              {"SuccessUI_Level", game::UIType::SuccessUI_Level}, {"SuccessUI_KeyUI", game::UIType::SuccessUI_KeyUI},
              {"SuccessUI_LuckyBox", game::UIType::SuccessUI_LuckyBox},
              {"SuccessUI_BeforeBonus", game::UIType::SuccessUI_BeforeBonus},
              {"SuccessUI_AfterBonus", game::UIType::SuccessUI_AfterBonus}, {"RateUI", game::UIType::RateUI},
              {"QuitUI", game::UIType::QuitUI}, {"LoadingUI", game::UIType::LoadingUI},
              {"SettingsUI", game::UIType::SettingsUI})
RB_ENUM_NAMES(game::UIState, {"inactive", game::UIState::inactive}, {"active", game::UIState::active},
              {"freeze", game::UIState::freeze})
