/*
 * Drives a developer menu on the home screen from numbered buttons. Opening the home screen wires
 * the child buttons to Click, hides the panel and shows the DEV button when one of the switches
 * asks for it. Click changes a chosen index or calls the level, currency, scene or switch code,
 * then redraws rows and labels from the current state. The indices are turned into catalogue ids
 * at the moment of use, so nothing here holds on to an id between clicks.
 */
#include "game/ui/DevPanel.h"

#include <algorithm>
#include <string>

#include "game/base/DevSwitches.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/presentation/EnvironmentController.h"
#include "game/progress/LevelController.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/MainUI.h"
#include "game/ui/ScreenServices.h"

namespace game {

namespace {
// Wraps an index into 0..n-1, also for negatives, where C++ % keeps the sign: Wrap(-1, 5) is (-1 +
// 5) % 5 = 4. An n of 0 gives 0, which is no valid index, so callers test for an empty list first.
int Wrap(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// A missing list becomes one shared empty vector; it is static so the returned reference stays
// valid after the call.
const std::vector<int>& PartsOf(int applianceID) {
    static const std::vector<int> none;
    const std::vector<int>* list = DataManager::GetApplianceLevelPartIDList(applianceID);
    return list ? *list : none;
}
}  // namespace

// The bubbles and good-position toggles take no part in this test: their row follows
// freeSetLevelEntity, which is already one of the conditions.
bool DevPanel::AnyItem() const {
    const DevSwitches& d = DevSwitches::Current();
    return d.freeSetLevel || d.freeSetLevelEntity || d.freeSetMoney || d.enableVirateTest || d.freeSelectSceneItem;
}

// sceneItemIndex is stepped without limits in Click and wrapped here on reading: -1 with 8 items
// gives index 7, the last one.
int DevPanel::SceneItemID() const {
    const auto& ids = DataManager::SceneItemDic().Keys();
    return ids.empty() ? 0 : ids[static_cast<size_t>(Wrap(sceneItemIndex, static_cast<int>(ids.size())))];
}

int DevPanel::ApplianceID() const {
    const auto& ids = DataManager::GetApplianceIDList();
    return ids.empty() ? 0 : ids[static_cast<size_t>(Wrap(applianceIndex, static_cast<int>(ids.size())))];
}

// levelPartIndex counts within the chosen appliance's list, so the answer changes with ApplianceID
// as well.
int DevPanel::LevelPartID() const {
    const auto& parts = PartsOf(ApplianceID());
    return parts.empty() ? 0 : parts[static_cast<size_t>(Wrap(levelPartIndex, static_cast<int>(parts.size())))];
}

void DevPanel::Wire() {
    // The handlers hold a Ref and look it up on each press, so a press does nothing once the Ref
    // yields null.
    engine::Ref<DevPanel> self(this);
    for (ButtonListener* b : gameObject()->GetComponentsInChildren<ButtonListener>(true))
        b->onClick = [self](int id) {
            if (DevPanel* p = self.Get()) p->Click(id);
        };
}

void DevPanel::OnHomeOpened(MainUI* home) {
    home_ = home;
    Wire();
    Show(panel, false);
    Show(devBtn, AnyItem());
    // Levels count from 1 here, so a lower current level is raised to 1.
    chosenLevel = std::max(1, LevelController::GetCurrLevel());
}

void DevPanel::Refresh() {
    const DevSwitches& d = DevSwitches::Current();
    Show(levelRow, d.freeSetLevel);
    Show(entityRow, d.freeSetLevelEntity);
    Show(moneyRow, d.freeSetMoney);
    Show(vibrateRow, d.enableVirateTest);
    Show(sceneItemRow, d.freeSelectSceneItem);
    Show(switchRow, d.freeSetLevelEntity);
    if (auto* t = levelText.Get()) t->SetText("LEVEL " + std::to_string(chosenLevel));
    if (auto* t = applianceText.Get()) t->SetText("APPLIANCE " + std::to_string(ApplianceID()));
    if (auto* t = levelPartText.Get()) t->SetText("PART " + std::to_string(LevelPartID()));
    if (auto* t = moneyText.Get()) t->SetText("COINS " + std::to_string(CurrencyController::GetMoney()));
    if (auto* t = sceneItemText.Get()) t->SetText("ITEM " + std::to_string(SceneItemID()));
    if (auto* t = bubblesText.Get()) t->SetText(d.isBubbles ? "BUBBLES ON" : "BUBBLES OFF");
    if (auto* t = goodPosText.Get()) t->SetText(d.isMicrowavePartInGoodPos ? "GOOD POS ON" : "GOOD POS OFF");
}

namespace {
void SetSwitch(const std::string& assignment) {
    if (auto& set = ScreenServices::Get().setDevSwitch)
        set(assignment);
    else
        engine::Log::Warning("developer panel: no developer switches to set ({})", assignment);
}
}  // namespace

void DevPanel::Click(int id) {
    // Taken as at least 1 so the level wrap below has a valid range even with an empty catalogue.
    const int levels = std::max(1, DataManager::GetLevelCount());
    const int appliances = static_cast<int>(DataManager::GetApplianceIDList().size());
    MainUI* home = home_.Get();
    switch (id) {
        case kOpen: Show(panel, true); break;
        case kClose: Show(panel, false); break;
        // chosenLevel counts from 1 and Wrap from 0: back from 1 of 10 is Wrap(-1, 10) + 1 = 10,
        // and forward from 10 is Wrap(10, 10) + 1 = 1.
        case kLevelPrev: chosenLevel = Wrap(chosenLevel - 2, levels) + 1; break;
        case kLevelNext: chosenLevel = Wrap(chosenLevel, levels) + 1; break;
        case kLevelGo:
            // The level's first part goes on the bench; the home screen shows the new level.
            LevelController::SetFreeLevel(chosenLevel, 0);
            Show(panel, false);
            if (home) home->ShowLevel();
            break;
        // The part index returns to 0 because it counted within the previous appliance's list.
        case kAppPrev: applianceIndex = Wrap(applianceIndex - 1, appliances), levelPartIndex = 0; break;
        case kAppNext: applianceIndex = Wrap(applianceIndex + 1, appliances), levelPartIndex = 0; break;
        case kPartPrev: --levelPartIndex; break;
        case kPartNext: ++levelPartIndex; break;
        case kPartPlay:
            // Part id 0 means there is nothing to play. The part is loaded before the home
            // screen's start handler is called, so the start acts on the new part.
            if (const int part = LevelPartID(); part > 0) {
                LevelController::LoadAppliance(part, false);
                Show(panel, false);
                if (home) home->ClickStartBtn(0);
            }
            break;
        case kMoneyAdd1000: CurrencyController::EarnMoney(1000, true); break;
        case kMoneyAdd10000: CurrencyController::EarnMoney(10000, true); break;
        case kMoneyZero: CurrencyController::SetMoney(0); break;
        case kVibrate:
            if (auto& v = ScreenServices::Get().vibrate) v();
            break;
        case kScenePrev: --sceneItemIndex; break;
        case kSceneNext: ++sceneItemIndex; break;
        case kScenePlace:
            // The item takes its slot in its track (slot 1xx: track 0, 2xx: 1, 3xx: 2).
            if (const SceneItemData* item = DataManager::GetSceneItem(SceneItemID()))
                if (EnvironmentController* env = EnvironmentController::InstanceOrNull()) {
                    // Integer division drops the slot's last two digits: 205 gives 2 - 1 = 1,
                    // while 50 gives -1 and ends in the warning.
                    const int track = item->type / 100 - 1;
                    if (track >= 0 && track < EnvironmentController::UpgradeTypeCount)
                        env->UpdateSceneItem({item->id}, track);
                    else
                        engine::Log::Warning("developer panel: scene item {} has slot {}, in no track", item->id,
                                             item->type);
                }
            break;
        case kBubbles: SetSwitch(DevSwitches::Current().isBubbles ? "isBubbles=false" : "isBubbles=true"); break;
        case kGoodPos:
            SetSwitch(DevSwitches::Current().isMicrowavePartInGoodPos ? "isMicrowavePartInGoodPos=false"
                                                                      : "isMicrowavePartInGoodPos=true");
            break;
        default: break;
    }
    // Runs for each id, close and unknown ones included, so the labels match whatever the click
    // changed.
    Refresh();
}

void DevPanel::DeclareFields(engine::reflect::RecordBuilder<DevPanel>& f) {
    f.Field("devBtn", &DevPanel::devBtn)
        .Field("panel", &DevPanel::panel)
        .Field("levelRow", &DevPanel::levelRow)
        .Field("entityRow", &DevPanel::entityRow)
        .Field("moneyRow", &DevPanel::moneyRow)
        .Field("vibrateRow", &DevPanel::vibrateRow)
        .Field("levelText", &DevPanel::levelText)
        .Field("applianceText", &DevPanel::applianceText)
        .Field("levelPartText", &DevPanel::levelPartText)
        .Field("moneyText", &DevPanel::moneyText)
        .Field("sceneItemRow", &DevPanel::sceneItemRow)
        .Field("switchRow", &DevPanel::switchRow)
        .Field("sceneItemText", &DevPanel::sceneItemText)
        .Field("bubblesText", &DevPanel::bubblesText)
        .Field("goodPosText", &DevPanel::goodPosText);
}

}  // namespace game
