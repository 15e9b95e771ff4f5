#pragma once
// Owns every screen: registers them, keeps the shown ones on a stack, and
// opens and closes them so that a full screen replaces everything below it
// while a dialog freezes the screen underneath.
#include <array>
#include <functional>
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

    // The registered screen of a type, or none. A screen still waiting to be
    // laid out is built first.
    BaseUI* GetUI(UIType uiType);
    bool IsRegistered(UIType uiType) { return GetUI(uiType) != nullptr; }

    // Screens laid out on first use: the builder places a type's layout (inactive)
    // and returns it, or none. One waiting screen is built each frame after the
    // first, in the order given, so none is built in the middle of play.
    using ScreenBuilder = std::function<engine::GameObject*(UIType)>;
    void SetScreenBuilder(ScreenBuilder builder, std::vector<UIType> order);
    // Builds the next waiting screen; false when none waits.
    bool BuildNextScreen();
    bool IsWaiting(UIType uiType) const;
    int WaitingCount() const { return static_cast<int>(waiting_.size()); }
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
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build(UIType uiType);
    // Registers a screen's object in its slot, hidden.
    void Adopt(UIType uiType, engine::GameObject* go);

    std::vector<UIType> opened_;
    ScreenBuilder builder_;
    std::vector<UIType> waiting_;  // front = built next
    int lateFrames_ = 0;
};

// The screen of a type as its class, or none.
template <class T>
T* GetScreen(UIType type) {
    UIManager* m = UIManager::InstanceOrNull();
    return m ? dynamic_cast<T*>(m->GetUI(type)) : nullptr;
}

}  // namespace game
