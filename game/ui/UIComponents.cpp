/*
 * Ties the C++ classes of the game's UI to the text names that prefab data uses for them. The
 * DeclareFields functions pair a key with a member pointer for each field, and
 * RegisterUIComponents pairs a component name with a class. Screens that call Base<BaseUI>() take
 * in the fields BaseUI declares, so these are listed once. A renamed member stops the build until
 * its pointer is updated, but a changed key or component name still compiles and no longer matches
 * data written under the old one.
 */
#include "game/ui/UIComponents.h"

#include "engine/anim/Animator.h"
#include "engine/prefab/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBlink.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/CommonUI.h"
#include "game/ui/Dialogs.h"
#include "game/ui/FitExpand.h"
#include "game/ui/GameUI.h"
#include "game/ui/LightBgItem.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/DevPanel.h"
#include "game/ui/SuccessUI_Bonus.h"
#include "game/ui/MainUI.h"
#include "game/ui/RotateItem.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/ScreenModels.h"
#include "game/ui/SuccessUI_KeyUI.h"
#include "game/ui/SuccessUI_Level.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/SuccessUI_LuckyBox.h"
#include "game/ui/UI3DItemController.h"
#include "game/ui/StoreUI.h"
#include "game/ui/UpgradeUI.h"

namespace game {

using engine::reflect::RecordBuilder;

// BaseUI has no entry in RegisterUIComponents; its fields reach a prefab through the screens that
// name it as their base. A field added here becomes available on all of those at once, so their
// own records must not reuse its key.
void BaseUI::DeclareFields(RecordBuilder<BaseUI>& f) {
    // UIManager reads isHideOthers twice. With MainUI shown, opening a screen that has it set
    // takes MainUI off the stack and calls its OnInactive, while opening one without it keeps
    // MainUI on the stack and calls its OnFreeze. On closing, only a screen without the flag makes
    // UIManager look for a frozen one below to wake.
    f.Field("isHideOthers", &BaseUI::isHideOthers, "opening closes every shown screen; off: opens over them")
        .Field("adLoadItem", &BaseUI::adLoadItem, "shown on the video button while no video is ready");
}

// Not a screen, so there is no base record. Buttons made in code by uib::Btn get this component
// without going through these keys, so their id and playSound keep the class defaults until the
// caller sets them.
void ButtonListener::DeclareFields(RecordBuilder<ButtonListener>& f) {
    f.Field("id", &ButtonListener::id).Field("playSound", &ButtonListener::playSound);
}

// Keys repeat the member names letter for letter, including levelTittleItem and the capital in
// UpgradeTip. Changing a spelling therefore takes two steps: the member, which the compiler
// follows, and the key, which has to change together with the prefab data.
void MainUI::DeclareFields(RecordBuilder<MainUI>& f) {
    f.Base<BaseUI>()
        .Field("startBtn", &MainUI::startBtn)
        .Field("storeBtn", &MainUI::storeBtn)
        .Field("upgradeBtn", &MainUI::upgradeBtn)
        .Field("settingBtn", &MainUI::settingBtn)
        .Field("levelTittleItem", &MainUI::levelTittleItem)
        .Field("levelItem", &MainUI::levelItem)
        .Field("startBtnItem", &MainUI::startBtnItem)
        .Field("storeBtnItem", &MainUI::storeBtnItem)
        .Field("upgradeBtnItem", &MainUI::upgradeBtnItem)
        .Field("settingsBtnItem", &MainUI::settingsBtnItem)
        .Field("levelPartArr", &MainUI::levelPartArr)
        .Field("currLevelText", &MainUI::currLevelText)
        .Field("nextLevelText", &MainUI::nextLevelText)
        .Field("levelText", &MainUI::levelText)
        .Field("levelPartEnableSprite", &MainUI::levelPartEnableSprite)
        .Field("levelPartDisableSprite", &MainUI::levelPartDisableSprite)
        .Field("levelPartEnableColor", &MainUI::levelPartEnableColor)
        .Field("levelPartDisableColor", &MainUI::levelPartDisableColor)
        .Field("btnMoveOffset", &MainUI::btnMoveOffset)
        .Field("imageArr", &MainUI::imageArr)
        .Field("textArr", &MainUI::textArr)
        .Field("storeTip", &MainUI::storeTip)
        .Field("UpgradeTip", &MainUI::UpgradeTip)
        .Field("comingSoonItem", &MainUI::comingSoonItem)
        .Field("devPanel", &MainUI::devPanel);
}

// UIManager also keeps the adopted screen of this type in its upgradeUI reference, but as a
// BaseUI, so none of the fields below can be reached through it without a cast.
void UpgradeUI::DeclareFields(RecordBuilder<UpgradeUI>& f) {
    f.Base<BaseUI>()
        .Field("backBtn", &UpgradeUI::backBtn)
        .Field("upgradeBtnArr", &UpgradeUI::upgradeBtnArr)
        .Field("upgradeBtnStrArr", &UpgradeUI::upgradeBtnStrArr)
        .Field("upgradeBtnItemArr", &UpgradeUI::upgradeBtnItemArr)
        .Field("upgradeLevelText", &UpgradeUI::upgradeLevelText)
        .Field("upgradeItemPrice", &UpgradeUI::upgradeItemPrice)
        .Field("backBtnItem", &UpgradeUI::backBtnItem)
        .Field("moneyItems", &UpgradeUI::moneyItems)
        .Field("maxLevelItems", &UpgradeUI::maxLevelItems)
        .Field("adItems", &UpgradeUI::adItems)
        .Field("adLoadItems", &UpgradeUI::adLoadItems)
        .Field("disableMoneyBg", &UpgradeUI::disableMoneyBg)
        .Field("moneyIconArr", &UpgradeUI::moneyIconArr)
        .Field("moneyIconEnableColor", &UpgradeUI::moneyIconEnableColor)
        .Field("moneyIconDisableColor", &UpgradeUI::moneyIconDisableColor)
        .Field("backBtnItemMoveOffset", &UpgradeUI::backBtnItemMoveOffset)
        .Field("imageArr", &UpgradeUI::imageArr)
        .Field("textArr", &UpgradeUI::textArr)
        .Field("backBtnImage", &UpgradeUI::backBtnImage)
        .Field("backBtnUI", &UpgradeUI::backBtnUI)
        .Field("testUpgradeBtn", &UpgradeUI::testUpgradeBtn);
}

void LoadingUI::DeclareFields(RecordBuilder<LoadingUI>& f) { f.Base<BaseUI>().Field("slider", &LoadingUI::slider); }

// A plain record, not a component: it has no entry in RegisterUIComponents and serves as the
// element type of applianceItemDataList. It has its own field table so that each element can be
// given its id and two sprites by key.
void SuccessUI_LevelPart::ApplianceItemData::DeclareFields(RecordBuilder<ApplianceItemData>& f) {
    f.Field("applianceID", &ApplianceItemData::applianceID)
        .Field("applianceBgSprite", &ApplianceItemData::applianceBgSprite)
        .Field("applianceItemSprite", &ApplianceItemData::applianceItemSprite);
}

// OpenLevelPartSuccess opens this screen after an ordinary level part and SuccessUI_AfterBonus
// after a bonus level. Besides object references the record carries tween times and background
// colours, so timing and look can be tuned in the prefab without a build.
void SuccessUI_LevelPart::DeclareFields(RecordBuilder<SuccessUI_LevelPart>& f) {
    f.Base<BaseUI>()
        .Field("uiBg", &SuccessUI_LevelPart::uiBg)
        .Field("applianceBg", &SuccessUI_LevelPart::applianceBg)
        .Field("applianceImage", &SuccessUI_LevelPart::applianceImage)
        .Field("applianceItem", &SuccessUI_LevelPart::applianceItem)
        .Field("moneyIconItem", &SuccessUI_LevelPart::moneyIconItem)
        .Field("tittleItem", &SuccessUI_LevelPart::tittleItem)
        .Field("moneyItem", &SuccessUI_LevelPart::moneyItem)
        .Field("moneyCountText", &SuccessUI_LevelPart::moneyCountText)
        .Field("moneyCountTextShadow", &SuccessUI_LevelPart::moneyCountTextShadow)
        .Field("percentText", &SuccessUI_LevelPart::percentText)
        .Field("adBtnItem", &SuccessUI_LevelPart::adBtnItem)
        .Field("collectBtnItem", &SuccessUI_LevelPart::collectBtnItem)
        .Field("adBtn", &SuccessUI_LevelPart::adBtn)
        .Field("collectBtn", &SuccessUI_LevelPart::collectBtn)
        .Field("applianceItemDataList", &SuccessUI_LevelPart::applianceItemDataList)
        .Field("collectApplianceBgColor", &SuccessUI_LevelPart::collectApplianceBgColor)
        .Field("collectMoneyBgColor", &SuccessUI_LevelPart::collectMoneyBgColor)
        .Field("showItemTweenTime", &SuccessUI_LevelPart::showItemTweenTime)
        .Field("applianceImageFillTweenTime", &SuccessUI_LevelPart::applianceImageFillTweenTime)
        .Field("moneyX3", &SuccessUI_LevelPart::moneyX3)
        .Field("collectBtnItem_Test", &SuccessUI_LevelPart::collectBtnItem_Test)
        .Field("collectBtn_Test", &SuccessUI_LevelPart::collectBtn_Test)
        .Field("buttonBlink", &SuccessUI_LevelPart::buttonBlink);
}

// The placeholder is for the case in which UI3DItemController::ShowAppliance returns false and
// shows nothing. The alias S only shortens the member pointers; the record is still that of the
// full type.
void SuccessUI_LevelPart_GetAppliance::DeclareFields(RecordBuilder<SuccessUI_LevelPart_GetAppliance>& f) {
    using S = SuccessUI_LevelPart_GetAppliance;
    f.Base<BaseUI>()
        .Field("TittleItem", &S::TittleItem)
        .Field("descItem", &S::descItem)
        .Field("upLineItem", &S::upLineItem)
        .Field("downLineItem", &S::downLineItem)
        .Field("continueBtnItem", &S::continueBtnItem)
        .Field("continueBtn", &S::continueBtn)
        .Field("applianceLightBgItem", &S::applianceLightBgItem)
        .Field("applianceTextureItem", &S::applianceTextureItem)
        .Field("placeholderItem", &S::placeholderItem, "shown instead of the preview when the model is missing");
}

// The windows share one array, while each button is a field of its own. As far as this record
// goes, another window is a matter of prefab data, but another button needs a new member and a new
// line here.
void RateUI::DeclareFields(RecordBuilder<RateUI>& f) {
    f.Base<BaseUI>()
        .Field("windowArr", &RateUI::windowArr)
        .Field("closeBtn01", &RateUI::closeBtn01)
        .Field("closeBtn02", &RateUI::closeBtn02)
        .Field("closeBtn03", &RateUI::closeBtn03)
        .Field("win01_NotReallyBtn", &RateUI::win01_NotReallyBtn)
        .Field("win01_LikeBtn", &RateUI::win01_LikeBtn)
        .Field("win02_SubmitBtn", &RateUI::win02_SubmitBtn)
        .Field("win03_OkBtn", &RateUI::win03_OkBtn);
}

void SettingsUI::DeclareFields(RecordBuilder<SettingsUI>& f) {
    f.Base<BaseUI>()
        .Field("window", &SettingsUI::window)
        .Field("continueBtnTrans", &SettingsUI::continueBtnTrans)
        .Field("hapticBtn", &SettingsUI::hapticBtn)
        .Field("soundsBtn", &SettingsUI::soundsBtn)
        .Field("continueBtn", &SettingsUI::continueBtn)
        .Field("hapticSelectItem", &SettingsUI::hapticSelectItem)
        .Field("hapticUnselectItem", &SettingsUI::hapticUnselectItem)
        .Field("soundsSelectItem", &SettingsUI::soundsSelectItem)
        .Field("soundsUnselectItem", &SettingsUI::soundsUnselectItem)
        .Field("optionNameArr", &SettingsUI::optionNameArr);
}

void QuitUI::DeclareFields(RecordBuilder<QuitUI>& f) {
    f.Base<BaseUI>()
        .Field("windowItem", &QuitUI::windowItem)
        .Field("closeBtn", &QuitUI::closeBtn)
        .Field("yesBtn", &QuitUI::yesBtn)
        .Field("noBtn", &QuitUI::noBtn);
}

// The overlay is not one of the UIType screens: it names no base record, and UIManager holds it in
// commonUI, apart from uiDic and the stack, so OpenUI and CloseUI do not address it. The
// bannerTrigger reference matters outside this class, since UIManager::Banner() returns it and
// gives null when there is no overlay or the reference is empty.
void CommonUI::DeclareFields(RecordBuilder<CommonUI>& f) {
    f.Field("moneyItem", &CommonUI::moneyItem)
        .Field("moneyCountText", &CommonUI::moneyCountText)
        .Field("moneyItemIcon", &CommonUI::moneyItemIcon)
        .Field("fadeMask", &CommonUI::fadeMask)
        .Field("fadeAnimaGmo", &CommonUI::fadeAnimaGmo)
        .Field("transparentMask", &CommonUI::transparentMask)
        .Field("moneyItemMoveOffset", &CommonUI::moneyItemMoveOffset)
        .Field("flyMoneyCount", &CommonUI::flyMoneyCount)
        .Field("moneyFlyOutTime", &CommonUI::moneyFlyOutTime)
        .Field("moneyFlyDelayTime", &CommonUI::moneyFlyDelayTime)
        .Field("randomMaxMoneyFlyDelayTime", &CommonUI::randomMaxMoneyFlyDelayTime)
        .Field("moneyFlyUpTime", &CommonUI::moneyFlyUpTime)
        .Field("flyToAnimaTime", &CommonUI::flyToAnimaTime)
        .Field("moneyFlyOutRandomPos", &CommonUI::moneyFlyOutRandomPos)
        .Field("moneyFlyOutRandomPos_Key", &CommonUI::moneyFlyOutRandomPos_Key)
        .Field("flyMoneyPrefab", &CommonUI::flyMoneyPrefab)
        .Field("sceneMaskImage", &CommonUI::sceneMaskImage)
        .Field("sceneMaskParaName", &CommonUI::sceneMaskParaName)
        .Field("sceneMaskParaTargetValue", &CommonUI::sceneMaskParaTargetValue)
        .Field("isShowSceneMask", &CommonUI::isShowSceneMask)
        .Field("fadeAnima", &CommonUI::fadeAnima)
        .Field("fitBanner", &CommonUI::fitBanner)
        .Field("bannerTrigger", &CommonUI::bannerTrigger);
}

void FitScale::DeclareFields(RecordBuilder<FitScale>& f) { f.Field("windowTrans", &FitScale::windowTrans); }

// The key here is clumnNum, while FitStoreUI below uses columnCount, so values copied from one
// component's data to the other's need the key changed as well.
void FitGameUI::DeclareFields(RecordBuilder<FitGameUI>& f) {
    f.Field("itemsGrid", &FitGameUI::itemsGrid)
        .Field("trashBgWidth", &FitGameUI::trashBgWidth)
        .Field("spacingXOffset", &FitGameUI::spacingXOffset)
        .Field("clumnNum", &FitGameUI::clumnNum);
}

void FitStoreUI::DeclareFields(RecordBuilder<FitStoreUI>& f) {
    f.Field("itemsGrid", &FitStoreUI::itemsGrid)
        .Field("columnCount", &FitStoreUI::columnCount)
        .Field("unlockBtnTrans", &FitStoreUI::unlockBtnTrans)
        .Field("adBtnTrans", &FitStoreUI::adBtnTrans);
}

void FitBanner::DeclareFields(RecordBuilder<FitBanner>& f) { f.Field("bannerBg", &FitBanner::bannerBg); }

// Has to run before a prefab that uses these components is loaded, since prefabs refer to the
// classes by the names entered here. The names leave out the namespace, so engine and game classes
// share one set: ui::Image already takes "Image", and a game class called Image would need a
// different name.
void RegisterUIComponents() {
    using engine::ComponentRegistry;
    namespace ui = engine::ui;
    // The engine's UI components, which screen prefabs are made of.
    ComponentRegistry::Register<ui::RectTransform>("RectTransform");
    ComponentRegistry::Register<ui::Canvas>("Canvas");
    ComponentRegistry::Register<ui::CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<ui::CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<ui::Image>("Image");
    ComponentRegistry::Register<ui::RawImage>("RawImage");
    ComponentRegistry::Register<ui::InputBlocker>("InputBlocker");
    ComponentRegistry::Register<ui::Text>("Text");
    ComponentRegistry::Register<ui::Button>("Button");
    ComponentRegistry::Register<ui::Toggle>("Toggle");
    ComponentRegistry::Register<ui::Slider>("Slider");
    ComponentRegistry::Register<ui::GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<engine::anim::Animator>("Animator");
    // The game's.
    ComponentRegistry::Register<ButtonListener>("ButtonListener");
    ComponentRegistry::Register<CommonUI>("CommonUI");
    // From here on the list mixes screens with the parts used inside them. UIManager::Adopt looks
    // for a BaseUI component on the object it is given, so a screen's layout must carry one there.
    // Without it Adopt logs an error and leaves the screen out of uiDic, and GetUI then returns
    // null for that type.
    ComponentRegistry::Register<MainUI>("MainUI");
    ComponentRegistry::Register<DevPanel>("DevPanel");
    ComponentRegistry::Register<GameUI>("GameUI");
    ComponentRegistry::Register<StickerDrag>("StickerDrag");
    ComponentRegistry::Register<LoadingUI>("LoadingUI");
    ComponentRegistry::Register<UpgradeUI>("UpgradeUI");
    ComponentRegistry::Register<StoreUI>("StoreUI");
    // Like StickerDrag above and KeyUIItem below, this has no UIType value, so OpenUI cannot
    // address it.
    ComponentRegistry::Register<StoreItem>("StoreItem");
    ComponentRegistry::Register<SuccessUI_LevelPart>("SuccessUI_LevelPart");
    ComponentRegistry::Register<SuccessUI_LevelPart_GetAppliance>("SuccessUI_LevelPart_GetAppliance");
    ComponentRegistry::Register<KeyUIItem>("KeyUIItem");
    ComponentRegistry::Register<SuccessUI_KeyUI>("SuccessUI_KeyUI");
    ComponentRegistry::Register<SuccessUI_LuckyBox>("SuccessUI_LuckyBox");
    ComponentRegistry::Register<SuccessUI_Level>("SuccessUI_Level");
    ComponentRegistry::Register<ScreenModelStage>("ScreenModelStage");
    ComponentRegistry::Register<ScreenModelSlot>("ScreenModelSlot");
    ComponentRegistry::Register<SuccessUI_BeforeBonus>("SuccessUI_BeforeBonus");
    ComponentRegistry::Register<SuccessUI_AfterBonus>("SuccessUI_AfterBonus");
    ComponentRegistry::Register<RateUI>("RateUI");
    ComponentRegistry::Register<SettingsUI>("SettingsUI");
    // With this line, each of the fifteen UIType values has a component of the same name in the
    // list. A new screen needs the same set of changes: a UIType value, a higher kUITypeCount, an
    // entry in the enum's name table and a registration here.
    ComponentRegistry::Register<QuitUI>("QuitUI");
    ComponentRegistry::Register<FitScale>("FitScale");
    ComponentRegistry::Register<FitGameUI>("FitGameUI");
    ComponentRegistry::Register<FitStoreUI>("FitStoreUI");
    ComponentRegistry::Register<FitBanner>("FitBanner");
    ComponentRegistry::Register<FitExpand>("FitExpand");
    ComponentRegistry::Register<BannerTrigger>("BannerTrigger");
    ComponentRegistry::Register<ButtonBlink>("ButtonBlink");
    ComponentRegistry::Register<BlinkShine>("BlinkShine");
    ComponentRegistry::Register<LightBgItem>("LightBgItem");
    ComponentRegistry::Register<RotateItem>("RotateItem");
    // Its ApplianceFit entries are records inside the applianceFits list and so need no line of
    // their own. The slow turn of turnRoot depends on RotateItem, registered above, whereas the
    // bonus preview has its speed in a field of the controller: the default of -100 degrees per
    // second makes a full turn in 3.6 seconds.
    ComponentRegistry::Register<UI3DItemController>("UI3DItemController");
}

}  // namespace game
