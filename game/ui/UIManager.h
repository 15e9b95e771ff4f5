#pragma once
// Owns every screen: registers them, keeps the shown ones on a stack, and
// opens and closes them so that a full screen replaces everything below it
// while a dialog freezes the screen underneath.
#include <array>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/MSingleton.h"
#include "game/ui/BaseUI.h"
#include "game/ui/UIType.h"

namespace game {

class CommonUI;
class GameUI;

class UIManager : public MSingleton<UIManager>, public BenchScreens {
public:
    std::array<engine::Ref<engine::GameObject>, kUITypeCount> uiArr;
    std::map<UIType, engine::Ref<BaseUI>> uiDic;
    std::vector<engine::Ref<BaseUI>> currShowUI;  // back = the screen in front
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    engine::Ref<GameUI> gameUI;  // the in-level HUD: the registered screen, or a bare one set by tests
    engine::Ref<CommonUI> commonUI;
    engine::Ref<BaseUI> upgradeUI;

    // The common overlay (coins, fades) of the running screens, or none.
    static CommonUI* Overlay();

    void OpenUI(UIType uiType);
    void CloseUI();
    void PreloadUI();

    // The registered screen of a type, or none.
    BaseUI* GetUI(UIType uiType) const;
    bool IsRegistered(UIType uiType) const { return GetUI(uiType) != nullptr; }
    // The screen in front, or none.
    BaseUI* TopUI() const;
    // The type of the screen in front, if any.
    bool TopType(UIType& out) const;
    // Every screen asked for so far, oldest first (also those not registered).
    const std::vector<UIType>& OpenedUI() const { return opened_; }


    // What the bench asks of the screens.
    LevelHud* Hud() override;
    void ShowSceneMask() override;
    void HideSceneMask() override;
    BannerTrigger* Banner() override;
    void OpenLevelPartSuccess(bool bonusLevel) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<UIType> opened_;
};

// The screen of a type as its class, or none.
template <class T>
T* GetScreen(UIType type) {
    UIManager* m = UIManager::InstanceOrNull();
    return m ? dynamic_cast<T*>(m->GetUI(type)) : nullptr;
}

}  // namespace game
