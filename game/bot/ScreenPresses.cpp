/*
 * Decides, for each kind of screen, which button the bot presses next. A screen's function looks
 * at what is showing and makes at most one press per call, returning true if it did and false if
 * there is nothing to press yet, so it is meant to be called again as the screen changes. Presses
 * go through ScreenVisit::Press, which taps only a button that would really receive the touch. The
 * visit's taken set remembers offers already accepted and store pages already seen, and this is
 * what keeps repeated calls from going round in circles.
 */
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
#include "game/ui/StoreUI.h"
#include "game/ui/SuccessUI_Bonus.h"
#include "game/ui/SuccessUI_KeyUI.h"
#include "game/ui/SuccessUI_Level.h"
#include "game/ui/SuccessUI_LuckyBox.h"
#include "game/ui/SuccessUI_LevelPart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UpgradeUI.h"

namespace game {
namespace {

// Averages two opposite corners: (10, 20) and (110, 60) give (60, 40). The object must have a
// RectTransform, and Press uses the result directly as the tap position.
engine::Vec2 Centre(engine::GameObject* go) {
    engine::Vec3 c[4];
    go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Climbs the parents from go and also accepts root itself. Press needs this because a touch often
// hits a label or picture inside the button.
bool Within(engine::GameObject* go, engine::GameObject* root) {
    for (engine::Transform* t = go->transform(); t; t = t->Parent())
        if (t->gameObject() == root) return true;
    return false;
}

// Goes through unsigned char because tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An unset reference becomes null, which Press refuses, so the screen functions need no check of
// their own.
engine::GameObject* Of(const engine::Ref<ButtonListener>& b) { return b ? b->gameObject() : nullptr; }

// Popped in all the way: a button still growing is not yet where a player would tap it.
bool Shown(const engine::Ref<engine::GameObject>& item) {
    return item && item->ActiveInHierarchy() && item->transform()->LocalScale().x > 0.99f;
}

// A video offer of the chain: taken when the platform has one ready, waited for
// while it plays, declined with no thanks once that has appeared.
bool VideoOrNoThanks(ScreenVisit& v, const engine::Ref<engine::GameObject>& adItem, const engine::Ref<ButtonListener>& ad,
                     const engine::Ref<engine::GameObject>& noItem, const engine::Ref<ButtonListener>& no,
                     const std::string& offer) {
    // If the offer was taken before, TakeOffer refuses and the next line makes the bot wait. An
    // offer once accepted is therefore not declined afterwards, even when its no thanks button is
    // showing.
    if (v.screen.isVideoAdReady && Shown(adItem) && v.TakeOffer(Of(ad), offer)) return true;
    if (v.taken.count(offer)) return false;  // the video is playing; its reward moves the screen on
    return Shown(noItem) && v.Press(Of(no), "no thanks");
}

bool Home(ScreenVisit& v) {
    auto* home = dynamic_cast<MainUI*>(&v.screen);
    if (!home) return false;
    // The wipe that brought the home screen back blocks touches until it has gone.
    if (CommonUI* overlay = UIManager::Overlay(); overlay && overlay->IsPlayFade()) return false;
    // The flag is set only when the press went through, so a covered button is tried again on a
    // later call. Once set, a badge that is still lit no longer sends the bot back, and the order
    // workshop, store, play can reach its end.
    if (home->UpgradeBadgeShown() && !v.workshopVisited && v.Press(Of(home->upgradeBtn), "workshop")) {
        v.workshopVisited = true;
        return true;
    }
    if (home->StoreBadgeShown() && !v.storeVisited && v.Press(Of(home->storeBtn), "STORE")) {
        v.storeVisited = true;
        return true;
    }
    return v.Press(Of(home->startBtn), "PLAY");
}

bool Workshop(ScreenVisit& v) {
    auto* up = dynamic_cast<UpgradeUI*>(&v.screen);
    if (!up) return false;
    for (int t = 0; t < UpgradeUI::kTrackCount; ++t) {
        // The button array may hold fewer entries than there are tracks.
        if (static_cast<size_t>(t) >= up->upgradeBtnArr.size()) break;
        engine::GameObject* btn = Of(up->upgradeBtnArr[static_cast<size_t>(t)]);
        const std::string what = "upgrade " + std::to_string(t);
        // Buying with money is not noted in taken, so the same track is bought again on later
        // calls for as long as its button stays in the money state.
        if (up->currBtnState[static_cast<size_t>(t)] == UpgradeUI::UpgradeBtnState::money && v.Press(btn, what))
            return true;
        // Each track has its own offer name, such as "upgrade 1 by video", so taking one track's
        // video does not rule out another's.
        if (up->currBtnState[static_cast<size_t>(t)] == UpgradeUI::UpgradeBtnState::ad && up->isVideoAdReady &&
            v.TakeOffer(btn, what + " by video"))
            return true;
    }
    // Reached only when no track gave a press, so the bot leaves once nothing more can be bought.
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
    // Reached when no video was taken or its reward has been paid; until the button has fully
    // appeared the answer is to wait.
    return shown(s->collectBtnItem) && v.Press(Of(s->collectBtn), "collect");
}

bool KeyBoxes(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_KeyUI*>(&v.screen);
    if (!s || s->IsStopOption()) return false;
    // Returns whether or not the press worked, so nothing behind the skin's window is tried while
    // it is up.
    if (s->isShowBestRewardUI) return Shown(s->newToolCollectBtnItem) && v.Press(Of(s->newToolCollectBtn), "collect the skin");
    if (s->IsBestRewardShowing()) return false;
    // An open offer comes before the boxes: while it stands, only the video or no thanks can be
    // pressed.
    if (s->IsOffering()) {
        // Two offers on one opening (after three and after six boxes): each taken once.
        const std::string offer = "three more keys " + std::to_string(s->showADTimes + 1);
        // The count in the name keeps the two apart in taken: showADTimes of 0 gives "three more
        // keys 1" and 1 gives "three more keys 2". With one shared name the second offer would
        // count as already taken.
        return VideoOrNoThanks(v, s->adBtnItem, s->adBtn, s->nothanksBtnItem, s->nothanksBtn, offer);
    }
    // Tries the boxes in the order of the index list and stops at the first that takes the press.
    // The ids are used directly as positions in keyUIItemList, so they must lie within it.
    if (s->KeysLeft() > 0)
        for (int id : s->keyUIItemIndexList) {
            KeyUIItem* cell = s->keyUIItemList[static_cast<size_t>(id)].Get();
            if (cell && Shown(cell->boxItem) && v.Press(Of(cell->buttonListener), "box " + std::to_string(id)))
                return true;
        }
    // Also reached with keys left, if no box could be pressed.
    return s->continueItems && s->continueItems->ActiveInHierarchy() && Shown(s->continueBtnItem) &&
           v.Press(Of(s->continueBtn), "continue");
}

bool LuckyBox(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_LuckyBox*>(&v.screen);
    // Once declined there is nothing more to do here, and the bot waits for the screen to go.
    if (!s || s->IsStopOption() || s->IsDeclined()) return false;
    if (s->IsOpened()) return Shown(s->collectBtnItem) && v.Press(Of(s->collectBtn), "collect");
    return VideoOrNoThanks(v, s->adBtnItem, s->adBtn, s->nothanksBtnItem, s->nothanksBtn, "open the box");
}

bool LevelReward(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_Level*>(&v.screen);
    if (!s || s->IsStopOption() || s->IsPaid() || s->IsDeclined()) return false;
    return VideoOrNoThanks(v, s->adBtnItem, s->adBtn, s->nothanksBtnItem, s->nothanksBtn, "the level's coins");
}

bool BonusOffer(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_BeforeBonus*>(&v.screen);
    if (!s || s->IsStopOption()) return false;
    return VideoOrNoThanks(v, s->adBtnItem, s->adBtn, s->noThanksBtnItem, s->nothanksBtn, "play the bonus level");
}

bool AfterBonus(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_AfterBonus*>(&v.screen);
    return s && !s->IsStopOption() && Shown(s->collectBtnItem) && v.Press(Of(s->collectBtn), "collect");
}

// Both pages: a random unlock while the coins allow (the store wears what it
// unlocks), the 300 coins once a visit when a video is ready, then back home.
bool Store(ScreenVisit& v) {
    auto* s = dynamic_cast<StoreUI*>(&v.screen);
    if (!s || s->IsStopOption() || s->RouletteRunning()) return false;
    const bool colours = s->currState == StoreUI::state::Color;
    // Marks the page as seen in the same set that holds the offers. Starting on the skin page, the
    // bot unlocks what it can there, goes to the colour page because only "skin page" is noted,
    // does the same, and then presses back.
    v.taken.insert(colours ? "colour page" : "skin page");
    // Not noted in taken, so unlocking repeats over later calls until the screen disables it.
    if (s->UnlockEnabled() && v.Press(Of(s->unlockBtn), colours ? "unlock a colour" : "unlock a skin")) return true;
    if (s->isVideoAdReady && v.TakeOffer(Of(s->adBtn), "300 coins")) return true;
    if (!v.taken.count("skin page")) return v.Press(Of(s->screwDriverOptionBtn), "the skin page");
    if (!v.taken.count("colour page")) return v.Press(Of(s->colorOptionBtn), "the colour page");
    return v.Press(Of(s->backBtn), "back");
}

bool NewAppliance(ScreenVisit& v) {
    auto* s = dynamic_cast<SuccessUI_LevelPart_GetAppliance*>(&v.screen);
    return s && v.Press(Of(s->continueBtn), "continue");
}

// Answers the dialog with its No button, found by its path below the screen's object. If that
// child is missing, nothing is pressed.
bool QuitDialog(ScreenVisit& v) {
    engine::GameObject* no = v.screen.gameObject()->FindChild("Window/No");
    return no && v.Press(no, "No");
}

// Gives the loading screen an entry in the table, so it is known as a screen where waiting is
// right.
bool Wait(ScreenVisit&) { return false; }

}  // namespace

std::string ScreenName(UIType type) { return engine::reflect::TypeOf<UIType>().EnumName(static_cast<int>(type)); }

// Returns false without touching anything when the button is null, inactive or covered, or when
// the screen is not taking options. Callers treat that as "not now" and may try again.
bool ScreenVisit::Press(engine::GameObject* button, const std::string& what) {
    if (!button || !button->ActiveInHierarchy() || screen.IsStopOption()) return false;
    const engine::Vec2 at = Centre(button);
    auto hits = frames.GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(at);
    // The first hit must be the button or something inside it. Otherwise the tap would land on
    // whatever lies over it, such as another window.
    if (hits.empty() || !Within(hits.front()->gameObject(), button)) return false;
    engine::Log::Info("autoplay: {} presses {}", ScreenName(type), what);
    pressed = what;
    frames.Tap(at);
    return true;
}

// The offer is noted only after a press that went through, so a failed attempt leaves it open for
// a later call.
bool ScreenVisit::TakeOffer(engine::GameObject* button, const std::string& what) {
    if (taken.count(what) || !Press(button, what)) return false;
    taken.insert(what);
    return true;
}

// Finds a way off a screen by button names alone. The order of the words counts before the order
// of the buttons: every button is tested for "close" before any is tested for "continue". Returns
// null when nothing matches.
engine::GameObject* ScreenVisit::CloseOrContinue() const {
    static const char* const kWords[] = {"close", "continue", "collect", "next", "backbtn", "skip", "nothanks"};
    auto buttons = screen.gameObject()->GetComponentsInChildren<ButtonListener>(false);
    for (const char* word : kWords)
        for (auto* b : buttons) {
            engine::GameObject* go = b->gameObject();
            std::string name = Lower(go->Name());
            // The parent's name counts too, so a button "Btn" under "CloseItem" is searched as
            // "btn closeitem" and matches "close". The space keeps a word from matching across the
            // join.
            if (engine::Transform* p = go->transform()->Parent()) name += " " + Lower(p->gameObject()->Name());
            if (name.find(word) != std::string::npos && go->ActiveInHierarchy()) return go;
        }
    // "no" has to be the whole name, because as a part it would also match names like "unknown".
    // It is tried last, after all the words above.
    for (auto* b : buttons)
        if (Lower(b->gameObject()->Name()) == "no" && b->gameObject()->ActiveInHierarchy()) return b->gameObject();
    return nullptr;
}

// The table is built on the first call and shared from then on. A function must stand under the
// type of the screen it casts to, or it would return false on every call.
const std::map<UIType, ScreenPress>& ScreenPresses() {
    static const std::map<UIType, ScreenPress> table = {
        {UIType::MainUI, Home},
        {UIType::UpgradeUI, Workshop},
        {UIType::SuccessUI_LevelPart, LevelPartReward},
        {UIType::SuccessUI_LevelPart_GetAppliance, NewAppliance},
        {UIType::SuccessUI_Level, LevelReward},
        {UIType::SuccessUI_KeyUI, KeyBoxes},
        {UIType::SuccessUI_LuckyBox, LuckyBox},
        {UIType::SuccessUI_BeforeBonus, BonusOffer},
        {UIType::SuccessUI_AfterBonus, AfterBonus},
        {UIType::StoreUI, Store},
        {UIType::QuitUI, QuitDialog},
        {UIType::LoadingUI, Wait},
    };
    return table;
}

}  // namespace game
