#include "game/ui/UIManager.h"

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
    if (IsRegisteredInstance() && BenchScreens::Current() == this) BenchScreens::Register(nullptr);
    MSingleton<UIManager>::OnDestroy();
}

LevelHud* UIManager::Hud() { return gameUI.Get(); }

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
    for (int i = 0; i < kUITypeCount; ++i) {
        engine::GameObject* go = uiArr[i].Get();
        if (!go) continue;
        BaseUI* ui = go->GetComponent<BaseUI>();
        if (!ui) {
            engine::Log::Error("UIManager: uiArr[{}] ({}) has no screen component", i, go->Name());
            continue;
        }
        go->SetActive(false);
        uiDic[static_cast<UIType>(i)] = ui;
    }
    // Parts reach the HUD directly; the registered screen is the one they use.
    if (auto* hud = dynamic_cast<GameUI*>(GetUI(UIType::GameUI))) gameUI = hud;
}

BaseUI* UIManager::GetUI(UIType uiType) const {
    auto it = uiDic.find(uiType);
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
    if (!ui || ui->uiState != UIState::inactive) return;
    if (ui->isHideOthers) {
        while (!currShowUI.empty()) {
            engine::Ref<BaseUI> top = currShowUI.back();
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
    if (ui->isHideOthers) return;
    BaseUI* top = TopUI();
    if (top && top->uiState == UIState::freeze) top->OnUnFreeze();
}

CommonUI* UIManager::Overlay() {
    UIManager* m = InstanceOrNull();
    return m ? m->commonUI.Get() : nullptr;
}

}  // namespace game
