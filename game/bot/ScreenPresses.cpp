#include "game/bot/ScreenPresses.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/bot/FrameDriver.h"
#include "game/ui/BaseUI.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/CommonUI.h"
#include "game/ui/MainUI.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeUI.h"

namespace game {
namespace {

engine::Vec2 Centre(engine::GameObject* go) {
    engine::Vec3 c[4];
    go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

bool Within(engine::GameObject* go, engine::GameObject* root) {
    for (engine::Transform* t = go->transform(); t; t = t->Parent())
        if (t->gameObject() == root) return true;
    return false;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

engine::GameObject* Of(const engine::Ref<ButtonListener>& b) { return b ? b->gameObject() : nullptr; }

// A screen of the success chain: its video offer first, once, then on.
bool OfferThenOn(ScreenVisit& v) {
    if (v.screen.isVideoAdReady)
        for (auto* b : v.screen.gameObject()->GetComponentsInChildren<ButtonListener>(false)) {
            const std::string name = Lower(b->gameObject()->Name());
            if ((name.rfind("ad", 0) == 0 || name.find("video") != std::string::npos) &&
                v.TakeOffer(b->gameObject(), b->gameObject()->Name()))
                return true;
        }
    engine::GameObject* on = v.CloseOrContinue();
    return on && v.Press(on, on->Name());
}

bool Home(ScreenVisit& v) {
    auto* home = dynamic_cast<MainUI*>(&v.screen);
    if (!home) return false;
    // The wipe that brought the home screen back blocks touches until it has gone.
    if (CommonUI* overlay = UIManager::Overlay(); overlay && overlay->IsPlayFade()) return false;
    if (home->UpgradeBadgeShown() && !v.workshopVisited && v.Press(Of(home->upgradeBtn), "workshop")) {
        v.workshopVisited = true;
        return true;
    }
    return v.Press(Of(home->startBtn), "PLAY");
}

bool Workshop(ScreenVisit& v) {
    auto* up = dynamic_cast<UpgradeUI*>(&v.screen);
    if (!up) return false;
    for (int t = 0; t < UpgradeUI::kTrackCount; ++t) {
        if (static_cast<size_t>(t) >= up->upgradeBtnArr.size()) break;
        engine::GameObject* btn = Of(up->upgradeBtnArr[static_cast<size_t>(t)]);
        const std::string what = "upgrade " + std::to_string(t);
        if (up->currBtnState[static_cast<size_t>(t)] == UpgradeUI::UpgradeBtnState::money && v.Press(btn, what))
            return true;
        if (up->currBtnState[static_cast<size_t>(t)] == UpgradeUI::UpgradeBtnState::ad && up->isVideoAdReady &&
            v.TakeOffer(btn, what + " by video"))
            return true;
    }
    return v.Press(Of(up->backBtn), "back");
}

bool LevelPartReward(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_LevelPart*>(&v.screen);
    if (!s) return false;
    auto shown = [](const engine::Ref<engine::GameObject>& item) {
        return item && item->ActiveInHierarchy() && item->transform()->LocalScale().x > 0.99f;
    };
    if (s->isVideoAdReady && !s->IsPaid() && shown(s->adBtnItem) && v.TakeOffer(Of(s->adBtn), "triple the coins"))
        return true;
    // With a video on its way the screen waits for its reward.
    if (v.taken.count("triple the coins") && !s->IsPaid()) return false;
    return shown(s->collectBtnItem) && v.Press(Of(s->collectBtn), "collect");
}

bool NewAppliance(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_LevelPart_GetAppliance*>(&v.screen);
    return s && v.Press(Of(s->continueBtn), "continue");
}

bool QuitDialog(ScreenVisit& v) {
    engine::GameObject* no = v.screen.gameObject()->FindChild("Window/No");
    return no && v.Press(no, "No");
}

bool Wait(ScreenVisit&) { return false; }

}  // namespace

std::string ScreenName(UIType type) { return engine::reflect::TypeOf<UIType>().EnumName(static_cast<int>(type)); }

bool ScreenVisit::Press(engine::GameObject* button, const std::string& what) {
    if (!button || !button->ActiveInHierarchy() || screen.IsStopOption()) return false;
    const engine::Vec2 at = Centre(button);
    auto hits = frames.GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(at);
    if (hits.empty() || !Within(hits.front()->gameObject(), button)) return false;
    engine::Log::Info("autoplay: {} presses {}", ScreenName(type), what);
    pressed = what;
    frames.Tap(at);
    return true;
}

bool ScreenVisit::TakeOffer(engine::GameObject* button, const std::string& what) {
    if (taken.count(what) || !Press(button, what)) return false;
    taken.insert(what);
    return true;
}

engine::GameObject* ScreenVisit::CloseOrContinue() const {
    static const char* const kWords[] = {"close", "continue", "collect", "next", "backbtn", "skip", "nothanks"};
    auto buttons = screen.gameObject()->GetComponentsInChildren<ButtonListener>(false);
    for (const char* word : kWords)
        for (auto* b : buttons) {
            engine::GameObject* go = b->gameObject();
            std::string name = Lower(go->Name());
            if (engine::Transform* p = go->transform()->Parent()) name += " " + Lower(p->gameObject()->Name());
            if (name.find(word) != std::string::npos && go->ActiveInHierarchy()) return go;
        }
    for (auto* b : buttons)
        if (Lower(b->gameObject()->Name()) == "no" && b->gameObject()->ActiveInHierarchy()) return b->gameObject();
    return nullptr;
}

const std::map<UIType, ScreenPress>& ScreenPresses() {
    static const std::map<UIType, ScreenPress> table = {
        {UIType::MainUI, Home},
        {UIType::UpgradeUI, Workshop},
        {UIType::SuccessUI_LevelPart, LevelPartReward},
        {UIType::SuccessUI_LevelPart_GetAppliance, NewAppliance},
        {UIType::SuccessUI_Level, OfferThenOn},
        {UIType::SuccessUI_KeyUI, OfferThenOn},
        {UIType::SuccessUI_LuckyBox, OfferThenOn},
        {UIType::SuccessUI_BeforeBonus, OfferThenOn},
        {UIType::SuccessUI_AfterBonus, OfferThenOn},
        {UIType::QuitUI, QuitDialog},
        {UIType::LoadingUI, Wait},
    };
    return table;
}

}  // namespace game
