#pragma once
// Names and numbers that several parts of the game must agree on: saved keys,
// event names, render layers, the reference screen and effect paths.
#include <string>

namespace game {

struct ConstantVar {
    // Saved-settings keys.
    struct Prefs {
        static constexpr const char* CurrLevel = "CurrLevel";
        static constexpr const char* CurrLevelPart = "CurrLevelPart";
        static constexpr const char* ToolSkinData = "ToolSkinData";
        static constexpr const char* PaintColorData = "PaintColorData";
        static constexpr const char* UpgradeLevelData = "UpgradeLevelData";
        static constexpr const char* CurrRandomLevel = "CurrRandomLevel";
        static constexpr const char* Money = "Money";
        static constexpr const char* Key = "Key";
        static constexpr const char* UpgradeBtnState = "UpgradeBtnState";
        static constexpr const char* UpgradeAdLevel = "UpgradeAdLevel";
        static constexpr const char* ApplicationColorData = "ApplicationColorData";
        static constexpr const char* SoundData = "SoundData";
        static constexpr const char* HapicData = "HapicData";
        static constexpr const char* SubmitRateData = "SubmitRateData";
    };

    // Event names for the broadcaster.
    struct Messenger {
        static constexpr const char* OnPointDown = "OnPointDown";
        static constexpr const char* OnPointUp = "OnPointUp";
        static constexpr const char* OnDrag = "OnDrag";
        static constexpr const char* OnUpdate = "OnUpdate";
        static constexpr const char* OnStartGame = "OnStartGame";
        static constexpr const char* OnFinishVideoAd = "OnFinishVideoAd";
    };

    // Render and ray-cast layer numbers.
    struct Layer {
        static constexpr int UI = 5;
        static constexpr int FrontItem = 9;
        static constexpr int RustSurface = 10;
        static constexpr int UI3DItem = 11;
        static constexpr int Scene = 12;
    };

    // The portrait resolution screen layouts are authored for.
    struct Screen {
        static constexpr float Width = 720.0f;
        static constexpr float Height = 1280.0f;
    };

    // Particle effect resources.
    struct Path {
        static constexpr const char* removeDustEffect = "Effect/Tool/Effect_chuChenShuaZi";
        static constexpr const char* removeRustEffect = "Effect/Tool/Effect_chuXiuQi";
        static constexpr const char* polishingEffect = "Effect/Tool/Effect_paoGuangQi";
        static constexpr const char* paintingEffect = "Effect/Tool/Effect_penQiang";
        static constexpr const char* screwEffect = "Effect/Tool/Effect_ningLuoSi";
        static constexpr const char* refrigeratorSuccessEffect = "Effect/ApplianceSuccess/Effect_bingXiang_Repair";
        static constexpr const char* airConditionerSuccessEffect = "Effect/ApplianceSuccess/Effect_kongTiao_Repair";
        static constexpr const char* microwaveOvenSuccessEffect = "Effect/ApplianceSuccess/Effect_weiBoLu_Repair";
        static constexpr const char* audioSuccessEffect = "Effect/ApplianceSuccess/Effect_yinXiang_Repair";
        static constexpr const char* televisionSuccessEffect = "Effect/ApplianceSuccess/Effect_dianShi_Repair";
        static constexpr const char* washingMachineSuccessEffect = "Effect/ApplianceSuccess/Effect_xiYiJi_Repair";
        static constexpr const char* finishPartEffect = "Effect/Other/Effect_xiuLi_wanCheng";
    };
};

// Every saved key with its default, so each writer and reader agrees.
// Keys built from a prefix and a number write the number in plain decimal.
struct SavedKeys {
    static constexpr int CurrLevelDefault = 1;
    // The highest level the game counts to: a level a player can never reach,
    // low enough that every reward computed from it fits an int. A saved level
    // above it is damage and reads as this.
    static constexpr int CurrLevelMax = 1000000;
    static constexpr int CurrLevelPartDefault = 0;
    static constexpr const char* CurrRandomLevelDefault = "";
    static constexpr int ApplicationColorDefault = -1;
    static constexpr int SubmitRateDefault = 0;
    static constexpr int MoneyDefault = 0;
    static constexpr int KeyDefault = 0;
    static constexpr int ToolSkinUnlockDefault = -1;
    static constexpr int PaintColorDefault = 0;
    static constexpr int PaintColorCount = 8;
    static constexpr int UpgradeLevelDefault = 1;
    static constexpr int UpgradeBtnStateDefault = 0;
    static constexpr int UpgradeAdLevelDefault = -1;
    static constexpr int SoundDefault = 1;
    static constexpr int HapicDefault = 1;

    static constexpr const char* PhoneQualityRecorded = "Flurry_Record_PhoneQuality";
    static constexpr int PhoneQualityRecordedDefault = 0;
    static constexpr const char* BonusCount = "BonusCount";
    static constexpr int BonusCountDefault = -1;
    static constexpr const char* BonusTime = "BonusTime";
    static constexpr const char* BonusTimeDefault = "0";

    // Saved flags: written 1 (on) or -1 (off), read as on when above 0.
    static constexpr int On = 1;
    static constexpr int Off = -1;
    static constexpr bool IsOn(int saved) { return saved > 0; }

    // "ApplicationColorData" + appliance id.
    static std::string ApplicationColor(int applianceId);
    // "ToolSkinData-" + tool id: the selected skin (default: the tool's first skin).
    static std::string ToolSkinSelected(int toolId);
    // "ToolSkinData-" + tool id + "-" + skin id: that skin is unlocked.
    static std::string ToolSkinUnlocked(int toolId, int skinId);
    // "PaintColorData : " + colour index.
    static std::string PaintColor(int colorIndex);
    // "UpgradeLevelData-" + upgrade type.
    static std::string UpgradeLevel(int upgradeType);
    // "UpgradeBtnState" + upgrade type.
    static std::string UpgradeBtnState(int upgradeType);
};

// Scale between the reference screen and the current one.
struct ScreenData {
    // 720 / current screen width in pixels.
    static float GetScreenWidthRadio();
    // 1280 / current screen height in pixels.
    static float GetScreenHeightRadio();
};

}  // namespace game
