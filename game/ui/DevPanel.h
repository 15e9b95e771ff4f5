#pragma once
// The home screen's developer items, each shown only while its switch is on:
// the level chooser (freeSetLevel), the appliance and level-part chooser that
// plays any level part at once with the film-bubble and microwave
// good-position toggles (freeSetLevelEntity), set-money (freeSetMoney), the
// vibration test (enableVirateTest) and the workshop scene-item chooser
// (freeSelectSceneItem). A DEV button opens the panel; it is hidden every
// time the home screen opens.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonListener.h"

namespace game {

class MainUI;

class DevPanel : public engine::ComponentOf<DevPanel> {
public:
    // Button ids of the panel's ButtonListeners.
    enum Btn {
        kOpen = 1, kClose, kLevelPrev, kLevelNext, kLevelGo, kAppPrev, kAppNext, kPartPrev, kPartNext, kPartPlay,
        kMoneyAdd1000, kMoneyAdd10000, kMoneyZero, kVibrate, kScenePrev, kSceneNext, kScenePlace, kBubbles,
        kGoodPos
    };

    engine::Ref<engine::GameObject> devBtn;  // opens the panel
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> levelRow, entityRow, moneyRow, vibrateRow;
    engine::Ref<engine::ui::Text> levelText, applianceText, levelPartText, moneyText;
    engine::Ref<engine::GameObject> sceneItemRow, switchRow;
    engine::Ref<engine::ui::Text> sceneItemText, bubblesText, goodPosText;

    int chosenLevel = 1;
    int applianceIndex = 0;  // into the catalogue's appliances
    int levelPartIndex = 0;  // into the chosen appliance's level parts
    int sceneItemIndex = 0;  // into the catalogue's scene items

    // The home screen opens: the panel is hidden, the DEV button follows the switches.
    void OnHomeOpened(MainUI* home);
    void Click(int id);
    bool AnyItem() const;
    // The chosen appliance and level part ids (0 when the catalogue has none).
    int ApplianceID() const;
    int LevelPartID() const;
    int SceneItemID() const;

    static void DeclareFields(engine::reflect::RecordBuilder<DevPanel>& f);

private:
    void Refresh();
    void Wire();
    engine::Ref<MainUI> home_;
};

}  // namespace game
