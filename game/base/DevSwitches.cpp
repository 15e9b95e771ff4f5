/*
 * Holds a process-wide pointer to the switch record in force and lists the record's fields by name
 * for reflection. Current follows the pointer on each call, so edits to the live record show at
 * the next read without another SetSource. The record is neither copied nor owned here, so whoever
 * registers one must clear it before the record goes away.
 */
#include "game/base/DevSwitches.h"

#include "engine/core/ProcessState.h"

namespace game {

namespace {
struct Source {
    const DevSwitches* source = nullptr;
};
// Returns a reference to the stored pointer itself, so SetSource can assign through the same call
// the readers use.
const DevSwitches*& TheSource() { return engine::ProcessState::Of<Source>("DevSwitches").source; }
}  // namespace

const DevSwitches& DevSwitches::Current() {
    // Built on the first call and kept from then on, so the reference handed out stays valid.
    static const DevSwitches defaults;
    const DevSwitches* source = TheSource();
    return source ? *source : defaults;
}

void DevSwitches::SetSource(const DevSwitches* source) { TheSource() = source; }
// Null is never the source, even while the stored pointer is null too.
bool DevSwitches::IsSource(const DevSwitches* record) { return record && TheSource() == record; }

// The nested record declares its own fields, as the outer one refers to it as a single field,
// upgradeCameraData.
void DevSwitches::CameraData::DeclareFields(engine::reflect::RecordBuilder<CameraData>& f) {
    f.Field("upgradeCameraPos", &CameraData::upgradeCameraPos).Field("upgradeCameraEul", &CameraData::upgradeCameraEul);
    f.Field("upgradeCameraFieldOfView", &CameraData::upgradeCameraFieldOfView);
}

// Each entry pairs a name with a member pointer. The compiler does not check that the two match,
// so a renamed switch needs both changed.
void DevSwitches::DeclareFields(engine::reflect::RecordBuilder<DevSwitches>& f) {
    using T = DevSwitches;
    f.Field("isUnlockAllSkin", &T::isUnlockAllSkin).Field("endlessMoney", &T::endlessMoney);
    f.Field("moneyCount", &T::moneyCount).Field("freeSetMoney", &T::freeSetMoney);
    f.Field("freeEnterBonus", &T::freeEnterBonus).Field("freeOpenLuckyBox", &T::freeOpenLuckyBox);
    f.Field("freeAddKey", &T::freeAddKey).Field("freeMoneyX3", &T::freeMoneyX3);
    f.Field("freeCollectLevelMoney", &T::freeCollectLevelMoney).Field("endlessKey", &T::endlessKey);
    f.Field("enableVirateTest", &T::enableVirateTest).Field("freeSetLevel", &T::freeSetLevel);
    f.Field("freeSetLevelEntity", &T::freeSetLevelEntity).Field("freeSelectSceneItem", &T::freeSelectSceneItem);
    f.Field("isGreenBg", &T::isGreenBg).Field("greenColor", &T::greenColor);
    f.Field("isNoGuide", &T::isNoGuide).Field("isHideGameUI", &T::isHideGameUI);
    f.Field("isHideBanner", &T::isHideBanner).Field("isNoKey", &T::isNoKey);
    f.Field("isSuccessUI_LevelPartNoAdBtn", &T::isSuccessUI_LevelPartNoAdBtn);
    f.Field("freeSetPaintColor", &T::freeSetPaintColor).Field("isBubbles", &T::isBubbles);
    f.Field("isPaintSpecial", &T::isPaintSpecial).Field("paintMask", &T::paintMask);
    f.Field("isUpgradePackage", &T::isUpgradePackage).Field("upgradeCameraData", &T::upgradeCameraData);
    f.Field("isUpgradeTestType1", &T::isUpgradeTestType1).Field("currTestUpgradeLevel", &T::currTestUpgradeLevel);
    f.Field("isFreePassPart", &T::isFreePassPart).Field("isFreeSetDragItem", &T::isFreeSetDragItem);
    f.Field("isPaintBlack", &T::isPaintBlack).Field("blackTexture", &T::blackTexture);
    f.Field("isMicrowavePartReverse", &T::isMicrowavePartReverse);
    f.Field("isMicrowavePartInGoodPos", &T::isMicrowavePartInGoodPos);
    f.Field("isMicrowaveCapHasScrew", &T::isMicrowaveCapHasScrew).Field("isMicrowaveFlyOut", &T::isMicrowaveFlyOut);
    f.Field("isPaintBrush", &T::isPaintBrush).Field("tempPaintColor", &T::tempPaintColor);
    f.Field("isHideSceneItem", &T::isHideSceneItem).Field("isPaintDragRotate", &T::isPaintDragRotate);
    f.Field("isChangeAudioMatTex", &T::isChangeAudioMatTex).Field("audioMat", &T::audioMat);
    f.Field("audioChangeToMainTex", &T::audioChangeToMainTex);
}

}  // namespace game
