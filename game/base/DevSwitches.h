#pragma once
// Developer switches used while tuning levels, art and the economy, as plain
// data: game code reads them, the developer tools fill them. With the
// defaults every switch leaves the player-facing game unchanged, except
// isBubbles, which is on. Each switch's effect is built by the code that reads it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace game {

struct DevSwitches {
    struct CameraData {
        engine::Vec3 upgradeCameraPos{0, 0, 0};
        engine::Vec3 upgradeCameraEul{0, 0, 0};
        float upgradeCameraFieldOfView = 0;
        static void DeclareFields(engine::reflect::RecordBuilder<CameraData>& f);
    };

    bool isUnlockAllSkin = false;
    bool endlessMoney = false;
    int moneyCount = 10000;
    bool freeSetMoney = false;
    bool freeEnterBonus = false;
    bool freeOpenLuckyBox = false;
    bool freeAddKey = false;
    bool freeMoneyX3 = false;
    bool freeCollectLevelMoney = false;
    bool endlessKey = false;
    bool enableVirateTest = false;
    bool freeSetLevel = false;
    bool freeSetLevelEntity = false;
    bool freeSelectSceneItem = false;
    bool isGreenBg = false;
    engine::Color greenColor{0, 1, 0, 1};
    std::vector<engine::Ref<engine::GameObject>> sceneItem;  // scene objects hidden by isGreenBg
    bool isNoGuide = false;
    bool isHideGameUI = false;
    bool isHideBanner = false;
    bool isNoKey = false;
    bool isSuccessUI_LevelPartNoAdBtn = false;
    bool freeSetPaintColor = false;
    bool isBubbles = true;
    bool isPaintSpecial = false;
    std::string paintMask;  // texture resource path
    bool isUpgradePackage = false;
    CameraData upgradeCameraData;
    bool isUpgradeTestType1 = true;
    int currTestUpgradeLevel = 1;
    bool isFreePassPart = false;
    bool isFreeSetDragItem = false;
    bool isPaintBlack = false;
    std::string blackTexture;  // texture resource path
    bool isMicrowavePartReverse = false;
    bool isMicrowavePartInGoodPos = false;
    bool isMicrowaveCapHasScrew = false;
    bool isMicrowaveFlyOut = false;
    bool isPaintBrush = false;
    std::vector<engine::Color> tempPaintColor;
    bool isHideSceneItem = false;
    bool isPaintDragRotate = false;
    bool isChangeAudioMatTex = false;
    std::string audioMat;              // material resource path
    std::string audioChangeToMainTex;  // texture resource path

    // The switches in force: the registered source's, else the defaults
    // (headless tools and tests read switches without a scene).
    static const DevSwitches& Current();
    // The developer tools point this at their live record; null goes back to the defaults.
    static void SetSource(const DevSwitches* source);
    static bool IsSource(const DevSwitches* record);

    static void DeclareFields(engine::reflect::RecordBuilder<DevSwitches>& f);
};

}  // namespace game
