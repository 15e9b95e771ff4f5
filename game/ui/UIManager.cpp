/*
 * Registers, opens and closes the game's screens. A screen object, whether preset in uiArr or made
 * later by the builder, passes through Adopt, which hides it and enters it in uiDic. OpenUI and
 * CloseUI then move screens on and off the currShowUI stack and tell them so through their On...
 * hooks. Those hooks have to keep uiState up to date, since this code reads it but never writes
 * it.
 */
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/base/UtilityTool.h"
#include "game/ui/CommonUI.h"
#include "game/ui/GameUI.h"

namespace game {

void UIManager::Awake() {
    MSingleton<UIManager>::Awake();
    if (IsRegisteredInstance()) BenchScreens::Register(this);
    PreloadUI();
}

void UIManager::OnDestroy() {
    // Clears the bench's pointer only while it still points here, so screens registered by another
    // owner in the meantime stay in place.
    if (IsRegisteredInstance() && BenchScreens::Current() == this) BenchScreens::Register(nullptr);
    MSingleton<UIManager>::OnDestroy();
}

LevelHud* UIManager::Hud() {
    if (!gameUI && IsWaiting(UIType::GameUI)) Build(UIType::GameUI);
    return gameUI.Get();
}

void UIManager::ShowSceneMask() {
    if (CommonUI* overlay = commonUI.Get()) overlay->ShowSceneMaskImage();
}

BannerTrigger* UIManager::Banner() {
    CommonUI* overlay = commonUI.Get();
    return overlay ? overlay->bannerTrigger.Get() : nullptr;
}

void UIManager::HideSceneMask() {
    if (CommonUI* overlay = commonUI.Get()) overlay->HideSceneMaskImage();
}

void UIManager::OpenLevelPartSuccess(bool bonusLevel) {
    OpenUI(bonusLevel ? UIType::SuccessUI_AfterBonus : UIType::SuccessUI_LevelPart);
}

void UIManager::PreloadUI() {
    for (int i = 0; i < kUITypeCount; ++i)
        if (engine::GameObject* go = uiArr[i].Get()) Adopt(static_cast<UIType>(i), go);
}

void UIManager::Adopt(UIType uiType, engine::GameObject* go) {
    const int i = static_cast<int>(uiType);
    uiArr[i] = go;
    BaseUI* ui = go->GetComponent<BaseUI>();
    if (!ui) {
        engine::Log::Error("UIManager: uiArr[{}] ({}) has no screen component", i, go->Name());
        return;
    }
    go->SetActive(false);
    uiDic[uiType] = ui;
    // Parts reach the HUD directly; the registered screen is the one they use.
    if (uiType == UIType::GameUI)
        if (auto* hud = dynamic_cast<GameUI*>(ui)) gameUI = hud;
    if (uiType == UIType::UpgradeUI) upgradeUI = ui;
}

void UIManager::SetScreenBuilder(ScreenBuilder builder, std::vector<UIType> order) {
    builder_ = std::move(builder);
    waiting_ = std::move(order);
    lateFrames_ = 0;
}

bool UIManager::IsWaiting(UIType uiType) const {
    return std::find(waiting_.begin(), waiting_.end(), uiType) != waiting_.end();
}

void UIManager::Build(UIType uiType) {
    auto it = std::find(waiting_.begin(), waiting_.end(), uiType);
    if (it == waiting_.end()) return;
    // Removed before the builder runs, so a builder that asks for the same type finds it no longer
    // waiting and does not recurse. It also means one try per entry: if the builder returns null,
    // the type is not built again unless it is queued anew.
    waiting_.erase(it);
    if (!builder_) return;
    if (engine::GameObject* go = builder_(uiType)) Adopt(uiType, go);
}

bool UIManager::BuildNextScreen() {
    if (waiting_.empty()) return false;
    Build(waiting_.front());
    return true;
}

// With three types waiting, the first call only counts and the next three build one each. GetUI or
// Hud may take a type out of the queue sooner.
void UIManager::LateUpdate() {
    // The first frame is left alone: it is the one a player waits for.
    if (!waiting_.empty() && ++lateFrames_ > 1) BuildNextScreen();
}

BaseUI* UIManager::GetUI(UIType uiType) {
    auto it = uiDic.find(uiType);
    if (it == uiDic.end() && IsWaiting(uiType)) {
        Build(uiType);
        it = uiDic.find(uiType);
    }
    return it == uiDic.end() ? nullptr : it->second.Get();
}

BaseUI* UIManager::TopUI() const {
    for (auto it = currShowUI.rbegin(); it != currShowUI.rend(); ++it)
        if (BaseUI* ui = it->Get()) return ui;
    return nullptr;
}

bool UIManager::TopType(UIType& out) const {
    BaseUI* top = TopUI();
    if (!top) return false;
    for (auto& [type, ui] : uiDic)
        if (ui.Get() == top) {
            out = type;
            return true;
        }
    return false;
}

void UIManager::OpenUI(UIType uiType) {
    opened_.push_back(uiType);
    UtilityTool::Log("open ui : " + engine::reflect::TypeOf<UIType>().EnumName(static_cast<int>(uiType)));
    BaseUI* ui = GetUI(uiType);
    // A screen that is active or frozen is left as it is, which keeps it from being stacked twice;
    // opened_ has recorded the request all the same.
    if (!ui || ui->uiState != UIState::inactive) return;
    if (ui->isHideOthers) {
        while (!currShowUI.empty()) {
            engine::Ref<BaseUI> top = currShowUI.back();
            // Popped before OnInactive runs, so the hook already sees the stack without this
            // screen.
            currShowUI.pop_back();
            if (BaseUI* t = top.Get()) t->OnInactive();
        }
    } else if (BaseUI* top = TopUI()) {
        top->OnFreeze();
    }
    currShowUI.push_back(ui);
    ui->OnActive();
}

void UIManager::CloseUI() {
    // Screens destroyed behind our back leave empty slots; they count for nothing.
    while (!currShowUI.empty() && !currShowUI.back()) currShowUI.pop_back();
    if (currShowUI.empty()) return;
    BaseUI* ui = currShowUI.back().Get();
    currShowUI.pop_back();
    ui->OnInactive();
    // Opening a full screen emptied the stack, so no frozen screen lies beneath it to wake.
    if (ui->isHideOthers) return;
    BaseUI* top = TopUI();
    if (top && top->uiState == UIState::freeze) top->OnUnFreeze();
}

CommonUI* UIManager::Overlay() {
    UIManager* m = InstanceOrNull();
    return m ? m->commonUI.Get() : nullptr;
}

}  // namespace game
