/*
 * Runs the HUD of a level part: the icon row, a bottom panel with shelf, colour and sticker faces,
 * the done button, the trash bin and the floating key. The first entrance measures the authored
 * positions, and each entrance parks the sliding elements off the screen and clears what the last
 * level part left. The slides aim at those stored positions. stopOperation is the lock they share:
 * a slide takes it and its completion releases it. Paint and sticker parts hand themselves in when
 * a face or button opens and are called back with the player's choice.
 */
#include "game/ui/GameUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/appliance/Part.h"
#include "game/base/DevSwitches.h"
#include "game/progress/LevelController.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/ui/ButtonListener.h"
#include "game/ui/CommonUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/UIManager.h"
#include "game/platform/FlurryManager.h"
#include "game/platform/Platform.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/ToolController.h"
#include "engine/events/EventCenter.h"
#include "game/base/ConstantVar.h"
#include "game/ui/ScreenFit.h"
#include "game/ui/ScreenTweens.h"

namespace game {

namespace tw = engine::tween;
using engine::Vec2;
using engine::Vec3;

namespace {

engine::ui::RectTransform* RectOf(const engine::Component* c) {
    return c ? c->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// Tweens an element's size; the tween belongs to the element's object.
tw::Tween DOSize(engine::ui::Image* image, Vec2 to, float duration) {
    // Both lambdas hold the rect through a Ref, so a tween that outlives its element reads a zero
    // size and writes nothing.
    engine::Ref<engine::ui::RectTransform> rect = RectOf(image);
    return tw::To([rect] { return rect ? rect->Size() : Vec2(0); },
                  [rect](Vec2 v) {
                      if (auto* r = rect.Get()) r->SetSize(v);
                  },
                  to, duration)
        .SetTarget(image->gameObject());
}

void SetSize(engine::ui::Image* image, Vec2 size) {
    if (auto* r = RectOf(image)) r->SetSize(size);
}

// An empty path or an unknown sprite gives zero, and an element sized from it then takes up no
// space.
Vec2 SpriteSize(const std::string& path) {
    if (path.empty()) return {0, 0};
    auto s = engine::ui::Sprites::Get(path);
    return s ? s->size : Vec2(0);
}

// Screen point of a point of the interface: the canvas places its root so
// that its world space is screen pixels.
Vec3 UIScreenPoint(const Vec3& world) { return {world.x, world.y, 0}; }

std::string KindName(GameUI::PartIconType t) {
    return engine::reflect::TypeOf<GameUI::PartIconType>().EnumName(static_cast<int>(t));
}

}  // namespace

void GameUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // Must come first: the code below parks the panels relative to positions that the first
    // activation measures.
    if (!isInit) FirstActivation();
    // Shifts the stored positions and the bin itself, so it has to run before the bin's screen
    // point is read and before the panels are parked.
    LiftOverBanner();
    // Read on each entrance so a window resized between level parts still aims right.
    if (engine::GameObject* t = trash.Get()) trashScreenPos = UIScreenPoint(t->transform()->Position());
    WireButtons(true);
    WireColorButtons(true);
    engine::EventCenter::AddListener<RewardVideoAdType>(ConstantVar::Messenger::OnFinishVideoAd, this,
                                                        [this](RewardVideoAdType t) { FinishVideoAd(t); });
    // These are plain pointers into the previous level part and must not outlive it.
    currPolishingPaint = nullptr;
    currSticker = nullptr;
    selectIndex = -1;
    videoPaintColorIndex = -1;
    currMaxIndex = 0;
    shelvedItems_.clear();
    hiddenShelf_.clear();
    showBottomItemCallBack.clear();
    isBottomItemSliding = false;
    // The panel rests bottomItemMoveOffset below its authored place. A slide still running from
    // the last level part is stopped first, or it would pull the panel back.
    if (engine::GameObject* panel = bottomItem.Get()) {
        tw::Kill(panel);
        uib::SetAnchorPos(panel, Vec2(bottomItemOriPos.x, bottomItemOriPos.y - bottomItemMoveOffset));
    }
    InitPartIcon();
    // The done button and the key panel rest off the screen.
    isShowDoneBtn = false;
    if (engine::GameObject* d = doneBtnItem.Get()) {
        tw::Kill(d);
        uib::SetAnchorPos(d, Vec2(doneItemOriPos.x + doneItemMoveOffset, doneItemOriPos.y));
    }
    InitKey();
    if (engine::GameObject* k = keyItem.Get()) {
        tw::Kill(k);
        uib::SetAnchorPos(k, Vec2(keyItemOriPos.x - keyItemMoveOffset, keyItemOriPos.y));
    }
    // A key tapped in an earlier level part and never settled must not count here.
    isGetKey = false;
    InitKeyEntity();
    InitVideoAd();
    // The icon row pops in; buttons wait for it.
    stopOperation = true;
    engine::Ref<GameUI> self(this);
    // The pops start together and last equally long, so the end of the one created last is enough
    // to release the lock. With no slots there is no tween, and the lock is released at once.
    tw::Tween last;
    for (auto& slot : partIconItemArr) {
        engine::GameObject* go = slot.Get();
        if (!go) continue;
        tw::Kill(go->transform());
        go->transform()->SetLocalScale(Vec3(0));
        last = tw::DOScale(go->transform(), 1.0f, kSlideTime).SetEase(tw::Ease::OutBack);
    }
    if (last)
        last.OnComplete([self] {
            if (GameUI* ui = self.Get()) ui->stopOperation = false;
        });
    else
        stopOperation = false;
    const DevSwitches& dev = DevSwitches::Current();
    if (engine::GameObject* top = topUI.Get()) top->SetActive(!dev.isHideGameUI);
    if (engine::GameObject* b = testShowColorBtn.Get()) b->SetActive(false);
    if (engine::GameObject* b = testPassPartBtn.Get()) b->SetActive(dev.isFreePassPart);
}

void GameUI::OnInactive() {
    BaseUI::OnInactive();
    StopVideoChecks();
    WireColorButtons(false);
    // Pairs with AddListener in OnActive; without it a second entrance would leave two listeners
    // for the same video result.
    engine::EventCenter::RemoveAllListeners(this);
    if (isShowKey) {
        if (engine::GameObject* b = keyBubble.Get()) {
            tw::Kill(b->transform());
            b->SetActive(false);
        }
        if (ButtonListener* l = keyBubbleBtn.Get()) l->onClick = nullptr;
    }
    // Each leg of the key's flight starts the next from its completion, so stopping the current
    // leg ends the whole chain.
    keyMoveTween.Kill();
    currPolishingPaint = nullptr;
    currSticker = nullptr;
    // A hint belongs to the level part on the bench.
    if (GuidePanel* g = GuidePanel::Get()) g->HideAll();
    WireButtons(false);
    gameObject()->SetActive(false);
}

// Runs once, while the elements still stand where they were authored. The order matters: the panel
// position is stored before the shelf slots are computed from it, and the fitting runs before the
// grid is measured.
void GameUI::FirstActivation() {
    isInit = true;
    if (engine::GameObject* panel = bottomItem.Get()) {
        Vec2 p = uib::AnchorPos(panel);
        bottomItemOriPos = {p.x, p.y, 0};
    }
    partIconDataDic.clear();
    // Where the same kind is listed twice, the later entry wins.
    for (const PartIconData& d : partIconDataArr) partIconDataDic[d.type] = d;
    partIconBgCurrSpriteSize = SpriteSize(partIconBgCurrSprite);
    partIconBgDisableSpriteSize = SpriteSize(partIconBgDisableSprite);
    std::vector<FitGameUI*> fits = gameObject()->GetComponentsInChildren<FitGameUI>(true);
    for (FitGameUI* f : fits) f->Fit();
    // Shelf slots from the fitted grid: the columns centred on the grid, in its own space.
    shelfLocal_.clear();
    engine::ui::GridLayoutGroup* g = fits.empty() ? nullptr : fits.front()->itemsGrid.Get();
    shelfGrid_ = g;
    if (g && !choosePartsGridArr.empty() && choosePartsGridArr.front()) {
        g->Arrange();
        const float c = g->cellSize.x, s = g->spacing.x;
        const float y0 = choosePartsGridArr.front()->transform()->LocalPosition().y;
        // The four columns are centred on zero: with a cell of 100 and spacing of 20 the offsets
        // are -180, -60, 60 and 180. A different number of columns needs another constant than
        // 1.5.
        for (size_t i = 0; i < choosePartsGridArr.size(); ++i)
            shelfLocal_.emplace_back((c + s) * static_cast<float>(i) - 1.5f * c - 1.5f * s, y0, 0.0f);
    }
    choosePartGridOriPosArr.clear();
    for (int i = 0; i < static_cast<int>(shelfLocal_.size()); ++i) choosePartGridOriPosArr.push_back(ShelfSlotWorld(i));
    if (engine::GameObject* d = doneBtnItem.Get()) {
        Vec2 p = uib::AnchorPos(d);
        doneItemOriPos = {p.x, p.y, 0};
    }
    if (engine::GameObject* k = keyItem.Get()) {
        Vec2 p = uib::AnchorPos(k);
        keyItemOriPos = {p.x, p.y, 0};
    }
    // World positions of the key images, taken before the key panel is first parked off the
    // screen, so they are the places a tapped key flies to.
    keyOriPos.clear();
    for (auto& img : keyImageArr)
        if (img) keyOriPos.push_back(img->transform()->Position());
    if (engine::GameObject* s = stickerItem.Get()) oriStickLocPosition = s->transform()->LocalPosition();
    MakeColorButtons();
}

// Sets or clears the handlers that last for a whole level part. They hold a bare pointer to the
// HUD, which is why leaving the screen clears them.
void GameUI::WireButtons(bool on) {
    if (ButtonListener* l = doneBtn.Get())
        l->onClick = on ? std::function<void(int)>([this](int id) { ClickDoneBtn(id); }) : nullptr;
    // Cleared in both cases: ShowStickItem sets this handler for each sticker part it serves.
    if (ButtonListener* l = stickUINextBtn.Get()) l->onClick = nullptr;
    engine::GameObject* c = testShowColorBtn.Get();
    if (ButtonListener* l = c ? c->GetComponentInChildren<ButtonListener>(true) : nullptr)
        l->onClick = on ? std::function<void(int)>([this](int) { ClickTestShowColorBtn(); }) : nullptr;
    engine::GameObject* b = testPassPartBtn.Get();
    if (ButtonListener* l = b ? b->GetComponentInChildren<ButtonListener>(true) : nullptr)
        l->onClick = on ? std::function<void(int)>([this](int) { ClickTestPassPartBtn(); }) : nullptr;
}

// Null for an index out of range as well as for an empty entry, so slots with missing images can
// be passed over.
engine::ui::Image* GameUI::SlotImage(const std::vector<engine::Ref<engine::ui::Image>>& arr, int index) const {
    return index >= 0 && index < static_cast<int>(arr.size()) ? arr[index].Get() : nullptr;
}

std::string GameUI::IconSprite(PartIconType type, bool enable) const {
    auto it = partIconDataDic.find(type);
    if (it == partIconDataDic.end()) return {};
    return enable ? it->second.enableSprite : it->second.disableSprite;
}

void GameUI::SetSlotWaiting(int index, PartIconType type) {
    if (engine::ui::Image* bg = SlotImage(partIconBgImageArr, index)) {
        tw::Kill(bg->gameObject());
        if (!partIconBgDisableSprite.empty()) bg->SetSprite(partIconBgDisableSprite);
        SetSize(bg, partIconBgDisableSpriteSize);
    }
    // The last level part may have left this icon shrunk to nothing and inactive, so its tweens
    // are stopped and both its scale and its active state are restored.
    if (engine::ui::Image* icon = SlotImage(partIconImageArr, index)) {
        tw::Kill(icon->gameObject());
        tw::Kill(icon->transform());
        std::string sprite = IconSprite(type, false);
        if (sprite.empty())
            engine::Log::Warning("GameUI: no icon sprites for part kind '{}'", KindName(type));
        else
            icon->SetSprite(sprite);
        SetSize(icon, SpriteSize(sprite));
        icon->gameObject()->SetActive(true);
        icon->transform()->SetLocalScale(Vec3(1));
    }
}

// Gives each kind of broken part one slot, in order of first appearance, and counts the parts
// sharing it. Kinds A, B, A give A slot 0 with a count of 2 and B slot 1 with a count of 1.
// OnStart and OnFinish later find their slot through this table.
void GameUI::InitPartIcon() {
    // Clearing the table also drops the icon states of the previous level part.
    currPartItemDataDic.clear();
    const int slots = static_cast<int>(partIconItemArr.size());
    int kinds = 0;
    bool tooMany = false;
    for (int raw : LevelController::GetPartIconType()) {
        auto type = static_cast<PartIconType>(raw);
        // A broken part without an icon kind has no slot.
        if (type == PartIconType::none) continue;
        auto it = currPartItemDataDic.find(type);
        if (it != currPartItemDataDic.end()) {
            ++it->second.count;
            continue;
        }
        const int index = kinds++;
        if (index >= slots) {
            // No room: the kind gets no slot, so its starts and finishes are ignored.
            tooMany = true;
            continue;
        }
        PartIconItemData& d = currPartItemDataDic[type];
        d.count = 1;
        d.index = index;
        SetSlotWaiting(d.index, type);
    }
    // Kinds past the last slot are counted but have no room to show.
    if (tooMany) engine::Log::Error("qzr broken parts too much");
    const int shown = std::min(kinds, slots);
    for (int i = 0; i < slots; ++i)
        if (engine::GameObject* go = partIconItemArr[i].Get()) go->SetActive(i < shown);
    const float step = grid ? grid->cellSize.x + grid->spacing.x : 0.0f;
    // The line runs from the first icon's centre to the last one's: three icons with a step of 100
    // give 200. The tray below adds one cell, half at each end, plus its padding.
    const float lineWidth = step * static_cast<float>(std::max(shown - 1, 0));
    if (engine::ui::Image* line = operationLineBg.Get()) {
        if (auto* r = RectOf(line)) r->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, lineWidth);
        line->gameObject()->SetActive(shown > 1);
    }
    if (engine::ui::Image* tray = topBarBg.Get()) {
        const float cell = grid ? grid->cellSize.x : 0.0f;
        if (auto* r = RectOf(tray)) r->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, lineWidth + cell + topBarPadding);
        tray->gameObject()->SetActive(shown > 0);
    }
}

// Null for a kind that has no slot in this level part.
const GameUI::PartIconItemData* GameUI::IconData(PartIconType type) const {
    auto it = currPartItemDataDic.find(type);
    return it == currPartItemDataDic.end() ? nullptr : &it->second;
}

// The slot's background and icon with their running tweens stopped; false when the slot is missing.
bool GameUI::StopSlotTweens(int index, engine::ui::Image*& bg, engine::ui::Image*& icon) const {
    bg = SlotImage(partIconBgImageArr, index);
    icon = SlotImage(partIconImageArr, index);
    if (!bg || !icon) return false;
    // Size tweens belong to the game object and scale tweens to the transform, so the icon needs
    // both kills. Stopping them also keeps a pending sprite swap from landing after a newer state
    // has been shown.
    tw::Kill(bg->gameObject());
    tw::Kill(icon->gameObject());
    tw::Kill(icon->transform());
    return true;
}

void GameUI::OnStart(PartIconType type) {
    auto it = currPartItemDataDic.find(type);
    if (it == currPartItemDataDic.end()) return;
    PartIconItemData& d = it->second;
    // A part re-enters its start after each camera move; the icon lights once.
    if (d.state == IconState::active) return;
    // Stored before the images are looked up, so the kind's state is right even when its slot has
    // no pictures.
    d.state = IconState::active;
    engine::ui::Image *bg, *icon;
    if (!StopSlotTweens(d.index, bg, icon)) return;
    icon->gameObject()->SetActive(true);
    icon->transform()->SetLocalScale(Vec3(1));
    const std::string enableSprite = IconSprite(type, true);
    // The completion works on these references and copies and does not touch the HUD object.
    engine::Ref<engine::ui::Image> bgRef(bg), iconRef(icon);
    std::string bgSprite = partIconBgCurrSprite;
    DOSize(bg, partIconBgCurrSpriteSize, kIconTweenTime).SetEase(tw::Ease::InBack);
    // Both elements first tween to the new sprites' sizes, and the pictures are swapped at the end
    // of the icon's tween.
    DOSize(icon, SpriteSize(enableSprite), kIconTweenTime).SetEase(tw::Ease::InBack).OnComplete([bgRef, iconRef, bgSprite, enableSprite] {
        if (auto* b = bgRef.Get(); b && !bgSprite.empty()) b->SetSprite(bgSprite);
        if (auto* i = iconRef.Get(); i && !enableSprite.empty()) i->SetSprite(enableSprite);
    });
}

void GameUI::OnFinish(PartIconType type) {
    // Whatever its kind, a finished part leaves no done button out.
    if (isShowDoneBtn) HideDoneBtn();
    auto it = currPartItemDataDic.find(type);
    if (it == currPartItemDataDic.end()) return;
    PartIconItemData& d = it->second;
    // The slot finishes with the last part of its kind: of two parts, the first leaves a count of
    // 1 and returns here. Further calls after that stop at the finished state.
    if (--d.count > 0 || d.state == IconState::finished) return;
    d.state = IconState::finished;
    engine::ui::Image *bg, *icon;
    if (!StopSlotTweens(d.index, bg, icon)) return;
    engine::Ref<engine::ui::Image> bgRef(bg), iconRef(icon);
    std::string finishSprite = partIconBgFinishSprite;
    DOSize(bg, partIconBgFinishSpriteSize, kIconTweenTime).SetEase(tw::Ease::InBack);
    // The finish picture replaces the background once the icon has shrunk away, so the two are not
    // seen on top of each other.
    tw::DOScale(icon->transform(), 0.0f, kIconTweenTime).SetEase(tw::Ease::InBack).OnComplete([bgRef, iconRef, finishSprite] {
        if (auto* i = iconRef.Get()) i->gameObject()->SetActive(false);
        if (auto* b = bgRef.Get(); b && !finishSprite.empty()) b->SetSprite(finishSprite);
    });
}

// Slides the panel up with one of its three faces. The callback joins a list that runs when the
// panel arrives, or at once when there is no panel. Parts asking for a place during the slide add
// to the same list.
void GameUI::ShowBottomItem(BottomItemState state, std::function<void()> callBack) {
    if (callBack) showBottomItemCallBack.push_back(std::move(callBack));
    engine::GameObject* panel = bottomItem.Get();
    if (!panel) {
        // Nothing to slide: the shelf is there at once.
        RunBottomCallbacks();
        return;
    }
    stopOperation = true;
    isBottomItemSliding = true;
    if (state == BottomItemState::choosePart) {
        engine::Ref<GameUI> self(this);
        // Added after the caller's callback, so the hidden shelf parts reappear once that one has
        // run.
        showBottomItemCallBack.push_back([self] {
            if (GameUI* ui = self.Get()) ui->ShowShelvedParts();
        });
    } else {
        // The 3D parts on the shelf draw over the interface: they must not sit on another face.
        HideShelvedParts();
    }
    if (auto* go = choosePartsItem.Get()) go->SetActive(state == BottomItemState::choosePart);
    if (auto* go = chooseColorItem.Get()) go->SetActive(state == BottomItemState::chooseColor);
    if (auto* go = chooseStickerItem.Get()) go->SetActive(state == BottomItemState::chooseSticker);
    // Also cancels a slide down in progress together with its completion, so that slide can no
    // longer reopen the shelf or release the lock.
    tw::Kill(panel);
    engine::Ref<GameUI> self(this);
    uib::DOAnchorPos(panel, Vec2(bottomItemOriPos.x, bottomItemOriPos.y), kSlideTime)
        .SetEase(tw::Ease::OutBack)
        .OnComplete([self] {
            if (GameUI* ui = self.Get()) {
                // Released before the callbacks run, so a callback that takes the lock again keeps
                // it.
                ui->stopOperation = false;
                ui->RunBottomCallbacks();
            }
        });
}

void GameUI::RunBottomCallbacks() {
    // A callback may shelve another part; it runs at once as the panel is up.
    std::vector<std::function<void()>> pending;
    // The swap empties the list before the first callback runs, so one that calls back into the
    // HUD does not change the vector being walked.
    pending.swap(showBottomItemCallBack);
    isBottomItemSliding = false;
    for (auto& fn : pending)
        if (fn) fn();
}

// Slides the panel away. If a colour or sticker face had covered the shelf, the completion brings
// the shelf back: the choice closes the face, the panel goes down, and it comes up again with the
// hidden parts.
void GameUI::HideBottomItem() {
    engine::GameObject* panel = bottomItem.Get();
    if (!panel) return;
    stopOperation = true;
    tw::Kill(panel);
    // A slide up cut short leaves its waiting parts shown where they are.
    if (isBottomItemSliding) RunBottomCallbacks();
    engine::Ref<GameUI> self(this);
    uib::DOAnchorPos(panel, Vec2(bottomItemOriPos.x, bottomItemOriPos.y - bottomItemMoveOffset), kSlideTime)
        .SetEase(tw::Ease::InBack)
        .OnComplete([self] {
            GameUI* ui = self.Get();
            if (!ui) return;
            ui->stopOperation = false;
            // Parts still waiting on the shelf bring the shelf back once another face has gone.
            if (!ui->hiddenShelf_.empty() && ui->currMaxIndex > 0) ui->ShowBottomItem(BottomItemState::choosePart, nullptr);
        });
}

void GameUI::OnShelved(engine::GameObject* item) {
    if (!item) return;
    // A part that is put back on the shelf is listed once; the list is emptied on each entrance.
    for (auto& r : shelvedItems_)
        if (r.Get() == item) return;
    shelvedItems_.emplace_back(item);
}

void GameUI::HideShelvedParts() {
    for (auto& r : shelvedItems_) {
        engine::GameObject* go = r.Get();
        // Only parts still on the shelf: fitted ones are back on their own layer.
        if (!go || !go->ActiveSelf() || go->Layer() != ConstantVar::Layer::FrontItem) continue;
        go->SetActive(false);
        // Parts hidden here are remembered apart, so showing the shelf does not wake parts that
        // were inactive for another reason.
        hiddenShelf_.push_back(r);
    }
}

void GameUI::ShowShelvedParts() {
    for (auto& r : hiddenShelf_)
        if (engine::GameObject* go = r.Get()) go->SetActive(true);
    // Emptied so that the slide down does not take the shelf for still covered and open it again.
    hiddenShelf_.clear();
}

// World position a shelf slot will have with the panel fully up. Indices past the ends use the
// nearest slot, and a missing grid gives zero.
Vec3 GameUI::ShelfSlotWorld(int index) const {
    engine::ui::GridLayoutGroup* g = shelfGrid_.Get();
    if (!g || shelfLocal_.empty()) return Vec3(0);
    const int n = static_cast<int>(shelfLocal_.size());
    Vec3 world = g->transform()->TransformPoint(shelfLocal_[static_cast<size_t>(std::clamp(index, 0, n - 1))]);
    // Where the slot stands once the panel is up, wherever the panel is in its slide.
    if (engine::GameObject* panel = bottomItem.Get())
        if (engine::Transform* parent = panel->transform()->Parent()) {
            Vec2 now = uib::AnchorPos(panel);
            // Adds the part of the slide still to come: with the panel 100 units below its place,
            // the slot is reported 100 panel units higher than it stands now. Going through the
            // parent's transform accounts for the canvas scale.
            world += parent->TransformVector(Vec3(bottomItemOriPos.x - now.x, bottomItemOriPos.y - now.y, 0));
        }
    return world;
}

// Reserves the next shelf slot and returns its screen point. The first part opens the panel, one
// that comes during the slide waits for its end, and one that comes later has its callback run
// before this returns. The point is where the slot will come to rest, so a caller can aim at it at
// once. Each call is balanced by one ReduceMaxIndex.
Vec3 GameUI::GetItemScreenPosition(std::function<void()> callBack) {
    if (currMaxIndex <= 0)
        ShowBottomItem(BottomItemState::choosePart, std::move(callBack));
    else if (isBottomItemSliding)
        showBottomItemCallBack.push_back(std::move(callBack));
    else if (callBack)
        callBack();
    const int index = currMaxIndex++;
    const int slots = ShelfSlotCount();
    // Computed again on each request, since the panel's resting place can shift with the banner
    // strip. A fifth part on four slots has index 4 and uses slot 3.
    if (slots > 0) choosePartGridOriPosArr[static_cast<size_t>(std::min(index, slots - 1))] = ShelfSlotWorld(index);
    // Without measured slots the position falls back to a fixed start and a step per part.
    if (slots == 0) return shelfScreenPos + shelfSlotStep * static_cast<float>(index);
    // A full shelf stacks further parts on its last slot rather than off the panel.
    if (index >= slots)
        engine::Log::Warning("GameUI: {} parts on a shelf of {} slots; the extra part shares the last slot", index + 1,
                             slots);
    return UIScreenPoint(choosePartGridOriPosArr[static_cast<size_t>(std::min(index, slots - 1))]);
}

// Gives back one reservation made by GetItemScreenPosition. The panel goes down with the last
// part, and the count is held at zero if there are more calls than reservations.
void GameUI::ReduceMaxIndex() {
    if (--currMaxIndex > 0) return;
    currMaxIndex = 0;
    HideBottomItem();
}

// Tells whether an object, seen through the front camera, is within reach of the bin on the
// screen. Without a camera the answer is no.
bool GameUI::CheckTrash(const engine::Transform* trans, float distance) const {
    if (!trans) return false;
    MainCamera* main = MainCamera::InstanceOrNull();
    engine::Camera* front = main ? main->frontCamera.Get() : nullptr;
    if (!front) return false;
    Vec3 p = front->WorldToScreenPoint(trans->Position());
    p.z = 0;
    // distance is given for a screen 720 wide: 100 becomes 150 pixels on a target 1080 wide.
    const float reach = distance / 720.0f * static_cast<float>(front->TargetWidth());
    const Vec3 d = p - trashScreenPos;
    // Squared lengths are compared, which gives the same answer without a square root.
    return glm::dot(d, d) <= reach * reach;
}

void GameUI::DoTrashAnima() {
    // Counted even when there is no bin to shake.
    ++trashAnimaCount;
    engine::GameObject* bin = trash.Get();
    if (!bin) return;
    // The true completes a running shake instead of stopping it midway, so the new one starts from
    // the resting scale and quick repeats do not distort the bin.
    tw::Kill(bin->transform(), true);
    tw::DOShakeScale(bin->transform(), kTrashShakeTime, 0.5f, 5, 90, true);
}

// Closes the level part's HUD once the appliance is repaired: the key bubble stops and shrinks,
// and a key tapped earlier is now earned.
void GameUI::FinishGroup() {
    isGroupFinished = true;
    keyMoveTween.Kill();
    if (engine::GameObject* b = keyBubble.Get()) {
        tw::Kill(b->transform());
        if (b->ActiveSelf()) tw::DOScale(b->transform(), 0.0f, kSlideTime).SetEase(tw::Ease::InBack);
    }
    if (ButtonListener* l = keyBubbleBtn.Get()) l->onClick = nullptr;
    if (engine::ui::Image* img = keyBubbleImage.Get()) img->raycastTarget = false;
    isShowKey = false;
    // The tapped key is the player's only now that the whole appliance is repaired, and never a fourth.
    if (isGetKey && CurrencyController::GetKey() <= kMaxKeys - 1) {
        // Cleared before earning, so a second call cannot pay the same key twice.
        isGetKey = false;
        CurrencyController::EarnKey(1);
    }
    if (GuidePanel* g = GuidePanel::Get()) g->HideAll();
    // Nothing in this method releases the lock; the next entrance sets it anew.
    stopOperation = true;
}

void GameUI::ClickTestPassPartBtn() {
    auto* model = dynamic_cast<GroupModel*>(LevelController::GetCurrAppliance());
    Group* group = model ? model->GetGroup() : nullptr;
    // A group that is already repaired is left alone, as is an appliance that is not a GroupModel.
    if (!group || group->isSuccess) return;
    if (Part* part = group->currPart.Get()) part->TestPassPart();
}

// The bottom controls are authored to sit on a strip of authoredBannerHeight;
// the strip on this screen moves them by the difference.
void GameUI::LiftOverBanner() {
    // With nothing to measure the authored height is used, which gives no lift.
    float strip = authoredBannerHeight;
    if (UIManager* m = UIManager::InstanceOrNull())
        if (CommonUI* c = m->commonUI.Get())
            if (FitBanner* f = c->fitBanner.Get())
                if (engine::ui::RectTransform* r = f->bannerBg.Get()) strip = r->Size().y * 0.5f;  // centred on the edge
    // Lower too where the strip is shorter, so the panel sits on it wherever it ends.
    const float lift = strip - authoredBannerHeight;
    // Moves by the change since the last call, so repeated entrances do not add up. Authored 100
    // and a strip of 120 give a lift of 20: the first call moves by 20, the next by 0.
    const float delta = lift - bannerLift_;
    if (std::abs(delta) < 0.5f) return;
    bannerLift_ = lift;
    // The panel and the done button take the shift in their stored positions, which the slides
    // read. The bin does not slide, so it is moved directly.
    bottomItemOriPos.y += delta;
    doneItemOriPos.y += delta;
    if (engine::GameObject* t = trash.Get()) {
        Vec2 p = uib::AnchorPos(t);
        uib::SetAnchorPos(t, Vec2(p.x, p.y + delta));
    }
}

// The sticker picture passes its pointer events to the HUD. The press hands over the pressed
// object itself, which the HUD then drags.
void StickerDrag::OnPointerDown(const engine::ui::PointerEventData&) {
    if (GameUI* ui = hud.Get()) ui->OnPointDownSticker(gameObject());
}
void StickerDrag::OnDrag(const engine::ui::PointerEventData& e) {
    if (GameUI* ui = hud.Get()) ui->OnDragSticker(Vec3(e.position.x, e.position.y, 0));
}
void StickerDrag::OnPointerUp(const engine::ui::PointerEventData&) {
    if (GameUI* ui = hud.Get()) ui->OnPointUpSticker();
}
void StickerDrag::DeclareFields(engine::reflect::RecordBuilder<StickerDrag>& f) { f.Field("hud", &StickerDrag::hud); }

// ---- Done button --------------------------------------------------------

void GameUI::ShowDoneBtn(PaintPart* p) {
    // Kept so the press can be passed on to the paint part that asked for the button.
    currPolishingPaint = p;
    SlideDoneBtn(true);
}

void GameUI::HideDoneBtn() { SlideDoneBtn(false); }

void GameUI::ShowTestColorBtn() {
    if (engine::GameObject* b = testShowColorBtn.Get()) b->SetActive(true);
}

// The button slides in to its authored place or out by the move offset; the
// HUD takes no presses while it moves.
void GameUI::SlideDoneBtn(bool in) {
    // Changes at the start of the slide, so a button on its way out already refuses presses.
    isShowDoneBtn = in;
    stopOperation = true;
    engine::GameObject* d = doneBtnItem.Get();
    if (!d) {
        stopOperation = false;
        return;
    }
    tw::Kill(d);
    engine::Ref<GameUI> self(this);
    // The stored place is the position on screen; out adds the move offset to x, which is also
    // where OnActive parks the button.
    Vec2 to(doneItemOriPos.x + (in ? 0.0f : doneItemMoveOffset), doneItemOriPos.y);
    uib::DOAnchorPos(d, to, kSlideTime).SetEase(tw::Ease::OutBack).OnComplete([self] {
        if (GameUI* ui = self.Get()) ui->stopOperation = false;
    });
}

// Passes the press to the paint part. Hiding the button takes the lock, which is dropped again at
// once so that the part's next step does not start blocked. A second press still fails on
// isShowDoneBtn.
void GameUI::ClickDoneBtn(int) {
    if (stopOperation || !isShowDoneBtn) return;
    PaintPart* p = currPolishingPaint;
    HideDoneBtn();
    stopOperation = false;
    if (p) p->ClickDoneBtn();
}

// ---- Colour face --------------------------------------------------------

void GameUI::MakeColorButtons() {
    // Builds the row of colours from a single authored item, which serves both as the template and
    // as colour 0. The position in colorItemArr is the colour's id in the code below.
    colorItemArr.clear();
    engine::GameObject* first = chooseColorItemItem.Get();
    if (!first) return;
    engine::Transform* parent = first->transform()->Parent();
    // The children are found by name; one that is missing leaves its reference empty, and later
    // code passes over it.
    auto item = [](engine::GameObject* go) {
        ChooseColorItem c;
        c.buttonListener = go->GetComponent<ButtonListener>();
        auto child = [go](const char* name) { return go->FindChild(name); };
        c.markItem = child("Mark");
        if (engine::GameObject* sw = child("Swatch")) c.colorImage = sw->GetComponent<engine::ui::Image>();
        c.adItem = child("Ad");
        c.adLoadItem = child("AdLoad");
        return c;
    };
    colorItemArr.push_back(item(first));
    // Starts at 1 because the template is already in the list. The copies share its parent so that
    // the grid there places them.
    for (int i = 1; i < kColorCount; ++i) {
        engine::GameObject* copy = engine::Instantiate(first, parent);
        copy->SetName(first->Name() + std::to_string(i));
        colorItemArr.push_back(item(copy));
    }
    // The grid lays the copies out; lay it out now so their places are known.
    if (parent)
        if (auto* g = parent->gameObject()->GetComponent<engine::ui::GridLayoutGroup>()) g->Arrange();
}

void GameUI::WireColorButtons(bool on) {
    ToolController* tools = ToolController::InstanceOrNull();
    for (int i = 0; i < static_cast<int>(colorItemArr.size()); ++i) {
        ChooseColorItem& c = colorItemArr[static_cast<size_t>(i)];
        if (ButtonListener* l = c.buttonListener.Get()) {
            // The copies carry the template's id, so each button gets its own index before a
            // handler can report it.
            l->id = i;
            l->onClick = on ? std::function<void(int)>([this](int id) { ClickChooseColorBtn(id); }) : nullptr;
        }
        // When switching off, the handlers are cleared and the pictures are left as they are.
        if (!on) continue;
        // Without a tool controller each colour counts as unlocked. A locked one shows the video
        // sign, and the loading sign as well until a video is ready.
        const bool locked = tools && !tools->IsPaintColorUnlock(i);
        if (engine::GameObject* ad = c.adItem.Get()) ad->SetActive(locked);
        if (engine::GameObject* l = c.adLoadItem.Get()) l->SetActive(locked && !isVideoAdReady);
        if (engine::ui::Image* sw = c.colorImage.Get(); sw && tools && i < static_cast<int>(tools->paintTextureArr.size()))
            sw->color = tools->GetPaintColor(i);
        if (engine::GameObject* m = c.markItem.Get()) m->SetActive(false);
    }
}

void GameUI::ShowSelectColor(PaintPart* p, std::function<void()> callBack) {
    ShowBottomItem(BottomItemState::chooseColor, std::move(callBack));
    // No colour is chosen yet for this paint part, so the marks from the previous choice are
    // removed.
    selectIndex = -1;
    for (auto& c : colorItemArr)
        if (engine::GameObject* m = c.markItem.Get()) m->SetActive(false);
    currPolishingPaint = p;
}

// An unlocked colour is marked, passed to the paint part and closes the face. A locked one asks
// for a video and leaves the face open.
void GameUI::ClickChooseColorBtn(int id) {
    if (stopOperation || id < 0 || id >= static_cast<int>(colorItemArr.size())) return;
    ToolController* tools = ToolController::InstanceOrNull();
    const bool locked = tools && !tools->IsPaintColorUnlock(id);
    if (!locked) {
        stopOperation = true;
        if (engine::GameObject* m = colorItemArr[static_cast<size_t>(id)].markItem.Get()) m->SetActive(true);
        selectIndex = id;
        // May be null, for instance when the test button opened the face; the panel then just
        // closes.
        if (PaintPart* p = currPolishingPaint) p->SelectColor(id);
        HideBottomItem();
        return;
    }
    // A locked colour is unlocked by a video; without one ready the tap does nothing.
    if (!isVideoAdReady || !Platform::IsVideoAdsReady()) return;
    // Stored before the request, because FinishVideoAd learns from it which colour the video was
    // for.
    videoPaintColorIndex = id;
    RequestVideoAd(RewardVideoAdType::PaintColor);
}

// Receives each finished reward video and acts on those for paint colours, so a video watched for
// something else unlocks nothing here.
void GameUI::FinishVideoAd(RewardVideoAdType type) {
    if (type != RewardVideoAdType::PaintColor) return;
    BaseUI::FinishVideoAd(type);
    stopOperation = false;
    const int id = videoPaintColorIndex;
    // The request is used up here, so a repeated result finds -1 and unlocks nothing.
    videoPaintColorIndex = -1;
    if (id < 0 || id >= static_cast<int>(colorItemArr.size())) return;
    if (ToolController* tools = ToolController::InstanceOrNull()) tools->UnlockPaintColor(id);
    if (engine::GameObject* ad = colorItemArr[static_cast<size_t>(id)].adItem.Get()) ad->SetActive(false);
    if (engine::GameObject* l = colorItemArr[static_cast<size_t>(id)].adLoadItem.Get()) l->SetActive(false);
    FlurryManager::RecordFlurry(FlurryManager::Shop::Color_Video, -1);
    // Unlocked, not chosen: the player taps it to paint with it.
}

// Called as video readiness changes. The loading sign appears on locked colours alone, and on none
// without a tool controller to ask.
void GameUI::SetAdLoadActive(bool active) {
    BaseUI::SetAdLoadActive(active);
    ToolController* tools = ToolController::InstanceOrNull();
    for (int i = 0; i < static_cast<int>(colorItemArr.size()); ++i)
        if (engine::GameObject* l = colorItemArr[static_cast<size_t>(i)].adLoadItem.Get())
            l->SetActive(active && tools && !tools->IsPaintColorUnlock(i));
}

void GameUI::ClickTestShowColorBtn() {
    if (stopOperation) return;
    for (auto& c : colorItemArr)
        if (engine::GameObject* m = c.markItem.Get()) m->SetActive(false);
    engine::Ref<GameUI> self(this);
    // Opens the colour face without naming a paint part, so a choice goes to whichever one
    // currPolishingPaint still holds.
    ShowBottomItem(BottomItemState::chooseColor, [self] {
        if (GameUI* ui = self.Get()) ui->stopOperation = false;
    });
    if (engine::GameObject* b = testShowColorBtn.Get()) b->SetActive(false);
}

// ---- Sticker face -------------------------------------------------------

void GameUI::ShowStickItem(StickerPart* s) {
    // Set before the panel opens, because the callback compares it with the part it was made for.
    // If another part has taken the face by then, the old pointer is not used.
    currSticker = s;
    engine::Ref<GameUI> self(this);
    ShowBottomItem(BottomItemState::chooseSticker, [self, s] {
        // Only the part the face still serves hears that the picture has come to rest.
        GameUI* ui = self.Get();
        if (!ui || ui->currSticker != s || !s) return;
        if (engine::GameObject* item = ui->stickerItem.Get()) s->OnStickItemShown(UIScreenPoint(item->transform()->Position()));
    });
    if (engine::ui::Image* img = stickerItemImage.Get()) {
        // The face shows the part's own picture, as it will land on the part.
        if (std::shared_ptr<engine::Texture> pic = s ? s->Picture() : nullptr) {
            // The sprite is made at run time around the part's texture, with its size in the
            // texture's own pixels.
            auto sprite = std::make_shared<engine::ui::Sprite>();
            sprite->name = pic->Name();
            sprite->texture = pic;
            sprite->size = Vec2(static_cast<float>(pic->Width()), static_cast<float>(pic->Height()));
            img->SetSprite(sprite);
            img->color = engine::Color::White();
        }
        // The last drag may have left the picture almost transparent.
        img->SetAlpha(1);
    }
    // Set for each sticker and cleared by the press itself, so the button answers once per sticker
    // part.
    if (ButtonListener* l = stickUINextBtn.Get())
        l->onClick = [this](int id) { ClickStickUINextBtn(id); };
}

void GameUI::OnPointDownSticker(engine::GameObject* item) {
    if (!item) return;
    stickerItem = item;
    // The place at the moment of the press is where the picture returns on release.
    oriStickLocPosition = item->transform()->LocalPosition();
    if (!stickerItemImage) stickerItemImage = item->GetComponent<engine::ui::Image>();
    if (engine::ui::Image* img = stickerItemImage.Get()) img->SetAlpha(1);
}

void GameUI::OnDragSticker(const Vec3& screenPos) {
    engine::GameObject* item = stickerItem.Get();
    if (!item) return;
    engine::Transform* t = item->transform();
    // Setting the screen position also changes depth, so the local z is saved and put back to keep
    // the picture in its layer.
    const float depth = t->LocalPosition().z;
    t->SetPosition(UIScreenPoint(screenPos));
    Vec3 local = t->LocalPosition();
    local.z = depth;
    t->SetLocalPosition(local);
    const bool onPart = currSticker && currSticker->OnDragSticker(screenPos);
    // Over the part the preview stands in for the picture.
    if (engine::ui::Image* img = stickerItemImage.Get()) img->SetAlpha(onPart ? 0.01f : 1.0f);
}

// The picture goes back to its place whether or not the sticker was placed. No position is passed
// on: the part received the last one through OnDragSticker.
void GameUI::OnPointUpSticker() {
    if (engine::ui::Image* img = stickerItemImage.Get()) img->SetAlpha(1);
    if (engine::GameObject* item = stickerItem.Get()) item->transform()->SetLocalPosition(oriStickLocPosition);
    if (StickerPart* s = currSticker) s->OnPointUpSticker();
}

void GameUI::ClickStickUINextBtn(int) {
    // Comes before currSticker is cleared: if the panel is still sliding up, this runs the waiting
    // callback, which needs to find its part in place.
    HideBottomItem();
    StickerPart* s = currSticker;
    currSticker = nullptr;
    if (ButtonListener* l = stickUINextBtn.Get()) l->onClick = nullptr;
    if (s) s->HideBottomItem();
}

// ---- Keys ---------------------------------------------------------------

void GameUI::InitKey() {
    // Capped so that a larger saved count cannot ask for more key pictures than the limit.
    const int owned = std::min(CurrencyController::GetKey(), kMaxKeys);
    for (int i = 0; i < static_cast<int>(keyImageArr.size()); ++i) {
        engine::ui::Image* img = keyImageArr[static_cast<size_t>(i)].Get();
        if (!img) continue;
        const bool has = i < owned;
        img->SetSprite(has ? keyEnableSprite : keyDisableSprite);
        img->color = has ? engine::Color::White() : keyDisableColor;
    }
}

// Sets up the floating key if the level holds one. It pops up in the centre, drifts to the bottom
// edge, and from there BubbleMoveToTarget keeps it going round the screen. The stops come first,
// since a bubble from the last level part may still be moving.
void GameUI::InitKeyEntity() {
    isShowKey = LevelController::IsLevelContainsKey();
    engine::GameObject* bubble = keyBubble.Get();
    if (!bubble) return;
    bubble->SetActive(isShowKey);
    keyMoveTween.Kill();
    tw::Kill(bubble->transform());
    if (engine::ui::Image* img = keyBubbleImage.Get()) tw::Kill(img->gameObject());
    if (!isShowKey) return;
    moveToIndex = 0;
    bubble->transform()->SetLocalScale(Vec3(0));
    const float z = bubble->transform()->LocalPosition().z;
    bubble->transform()->SetLocalPosition({0, 0, z});
    // Bounds in canvas units around the screen's centre, clear of the banner strip.
    float stripHalf = authoredBannerHeight * 0.5f;
    if (UIManager* m = UIManager::InstanceOrNull())
        if (CommonUI* c = m->commonUI.Get())
            if (FitBanner* f = c->fitBanner.Get())
                if (engine::ui::RectTransform* r = f->bannerBg.Get()) stripHalf = r->Size().y * 0.5f;
    const engine::World* w = gameObject()->GetWorld();
    const float aspect = static_cast<float>(w->screenWidth) / static_cast<float>(std::max(1, w->screenHeight));
    maxPosY = 595;
    minPosY = stripHalf - 595;
    // Half the canvas width for this screen: a 9:16 screen gives 360 and x from -315 to 315, while
    // a 3:4 screen gives 480 and x from -435 to 435.
    const float h = aspect / 0.5625f * 720.0f * 0.5f;
    minPosX = 45 - h;
    maxPosX = h - 45;
    if (engine::ui::Image* img = keyBubbleImage.Get()) {
        img->SetAlpha(1);
        img->SetNativeSize();
        img->raycastTarget = true;
    }
    if (ButtonListener* l = keyBubbleBtn.Get()) l->onClick = [this](int id) { ClickKey(id); };
    engine::Ref<GameUI> self(this);
    tw::DOScale(bubble->transform(), 1.0f, kSlideTime).SetEase(tw::Ease::OutBack).OnComplete([self] {
        GameUI* ui = self.Get();
        engine::GameObject* b = ui ? ui->keyBubble.Get() : nullptr;
        if (!b) return;
        // The current leg is kept in keyMoveTween so that a tap, the end of the group or leaving
        // the screen can stop it.
        ui->keyMoveTween = tw::DOLocalMove(b->transform(), ui->GetMoveToPos(), 1.0f).SetEase(tw::Ease::InSine).OnComplete([self] {
            if (GameUI* u = self.Get()) u->BubbleMoveToTarget();
        });
    });
}

// Picks a random point on one edge: 0 bottom, 1 right, 2 top, 3 left. The index is advanced by
// BubbleMoveToTarget and wrapped here, so 4 becomes 0. Staying 50 units away from the ends keeps
// the key out of the corners.
Vec3 GameUI::GetMoveToPos() {
    if (moveToIndex > 3) moveToIndex = 0;
    auto& r = gameObject()->GetWorld()->random;
    const float z = keyBubble ? keyBubble->transform()->LocalPosition().z : 0;
    switch (moveToIndex) {
        case 0: return {r.Range(minPosX + 50, maxPosX - 50), minPosY, z};
        case 1: return {maxPosX, r.Range(minPosY + 50, maxPosY - 50), z};
        case 2: return {r.Range(minPosX + 50, maxPosX - 50), maxPosY, z};
        default: return {minPosX, r.Range(minPosY + 50, maxPosY - 50), z};
    }
}

void GameUI::BubbleMoveToTarget() {
    engine::GameObject* b = keyBubble.Get();
    // Ends the chain once the key has been tapped.
    if (!b || !isShowKey) return;
    tw::DOPunchScale(b->transform(), Vec3(-0.5f), kSlideTime, 10, 1);
    ++moveToIndex;
    const Vec3 to = GetMoveToPos();
    // A steady 70 units per second, whatever the distance: 700 units take 10 seconds. The lower
    // limit of 0.1 below keeps a very short leg from ending at once.
    const float seconds = glm::length(to - b->transform()->LocalPosition()) / 70.0f;
    engine::Ref<GameUI> self(this);
    keyMoveTween = tw::DOLocalMove(b->transform(), to, std::max(seconds, 0.1f)).SetEase(tw::Ease::Linear).OnComplete([self] {
        if (GameUI* u = self.Get()) u->BubbleMoveToTarget();
    });
}

// Collects the key on screen: the bubble grows and fades, flies to its slot and fills it, while
// the key panel slides in, waits two seconds and leaves. Here the tap is just noted in isGetKey;
// FinishGroup does the earning.
void GameUI::ClickKey(int) {
    engine::GameObject* b = keyBubble.Get();
    if (!b || !isShowKey) return;
    keyMoveTween.Kill();
    // Also stops the pop-in, whose completion would otherwise start the key wandering again.
    tw::Kill(b->transform());
    isGetKey = true;
    // A second tap is refused from here on.
    isShowKey = false;
    if (ButtonListener* l = keyBubbleBtn.Get()) l->onClick = nullptr;
    // Faded out on its way to the panel, it must not take the touches meant for what lies beneath.
    if (engine::ui::Image* img = keyBubbleImage.Get()) img->raycastTarget = false;
    engine::Ref<GameUI> self(this);
    if (engine::GameObject* k = keyItem.Get()) {
        tw::Kill(k);
        engine::Ref<engine::GameObject> panel(k);
        const Vec2 out(keyItemOriPos.x - keyItemMoveOffset, keyItemOriPos.y);
        uib::DOAnchorPos(k, Vec2(keyItemOriPos.x, keyItemOriPos.y), kSlideTime).SetEase(tw::Ease::OutBack).OnComplete([panel, out] {
            if (engine::GameObject* p = panel.Get()) uib::DOAnchorPos(p, out, kSlideTime).SetEase(tw::Ease::InBack).SetDelay(2.0f);
        });
    }
    const int owned = CurrencyController::GetKey();
    // The next free slot: with one key owned the flight goes to index 1, the second picture. A
    // full panel uses the last slot, and with no recorded slots the value -1 makes the bubble stay
    // where it is.
    const int slot = keyOriPos.empty() ? -1 : std::min(owned, static_cast<int>(keyOriPos.size()) - 1);
    if (engine::ui::Image* img = keyBubbleImage.Get()) {
        engine::Ref<engine::ui::Image> ref(img);
        tw::ToAlpha([ref] { return ref ? ref->color : engine::Color::White(); },
                    [ref](engine::Color c) {
                        if (auto* i = ref.Get()) i->color = c;
                    },
                    0.0f, kSlideTime)
            .SetTarget(img->gameObject());
    }
    tw::DOScale(b->transform(), b->transform()->LocalScale() * 1.2f, kSlideTime).OnComplete([self, slot, owned] {
        GameUI* ui = self.Get();
        engine::GameObject* bb = ui ? ui->keyBubble.Get() : nullptr;
        if (!bb) return;
        const Vec3 to = slot >= 0 ? ui->keyOriPos[static_cast<size_t>(slot)] : bb->transform()->Position();
        tw::DOMove(bb->transform(), to, 1.0f).SetEase(tw::Ease::InSine).OnComplete([self, owned] {
            GameUI* u = self.Get();
            if (!u) return;
            if (engine::GameObject* k = u->keyBubble.Get()) k->SetActive(false);
            // The slot fills now; the key itself is earned when the appliance is finished.
            const int shown = std::min(owned + 1, kMaxKeys);
            for (int i = 0; i < static_cast<int>(u->keyImageArr.size()); ++i)
                if (engine::ui::Image* img = u->keyImageArr[static_cast<size_t>(i)].Get()) {
                    img->SetSprite(i < shown ? u->keyEnableSprite : u->keyDisableSprite);
                    img->color = i < shown ? engine::Color::White() : u->keyDisableColor;
                }
        });
    });
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::GetKey);
}

void GameUI::PartIconData::DeclareFields(engine::reflect::RecordBuilder<PartIconData>& f) {
    f.Field("type", &PartIconData::type)
        .Field("enableSprite", &PartIconData::enableSprite)
        .Field("disableSprite", &PartIconData::disableSprite);
}

// Declares the base fields first, then those set up on the screen. Measured positions and the
// running state are left out because the code works them out itself. The finish background's size
// is declared, while the current and disabled sizes are read from their sprites.
void GameUI::DeclareFields(engine::reflect::RecordBuilder<GameUI>& f) {
    f.Base<BaseUI>()
        .Field("partIconItemArr", &GameUI::partIconItemArr)
        .Field("partIconBgImageArr", &GameUI::partIconBgImageArr)
        .Field("partIconImageArr", &GameUI::partIconImageArr)
        .Field("partIconDataArr", &GameUI::partIconDataArr)
        .Field("partIconBgFinishSprite", &GameUI::partIconBgFinishSprite)
        .Field("partIconBgCurrSprite", &GameUI::partIconBgCurrSprite)
        .Field("partIconBgDisableSprite", &GameUI::partIconBgDisableSprite)
        .Field("partIconBgFinishSpriteSize", &GameUI::partIconBgFinishSpriteSize)
        .Field("trash", &GameUI::trash)
        .Field("choosePartsGridArr", &GameUI::choosePartsGridArr)
        .Field("choosePartsItem", &GameUI::choosePartsItem)
        .Field("chooseColorItem", &GameUI::chooseColorItem)
        .Field("chooseStickerItem", &GameUI::chooseStickerItem)
        .Field("bottomItem", &GameUI::bottomItem)
        .Field("operationLineBg", &GameUI::operationLineBg)
        .Field("topBarBg", &GameUI::topBarBg)
        .Field("topBarPadding", &GameUI::topBarPadding)
        .Field("grid", &GameUI::grid)
        .Field("topUI", &GameUI::topUI)
        .Field("testShowColorBtn", &GameUI::testShowColorBtn)
        .Field("testPassPartBtn", &GameUI::testPassPartBtn)
        .Field("bottomItemMoveOffset", &GameUI::bottomItemMoveOffset)
        .Field("doneBtnItem", &GameUI::doneBtnItem)
        .Field("doneBtn", &GameUI::doneBtn)
        .Field("doneItemMoveOffset", &GameUI::doneItemMoveOffset)
        .Field("chooseColorItemItem", &GameUI::chooseColorItemItem)
        .Field("keyItem", &GameUI::keyItem)
        .Field("keyImageArr", &GameUI::keyImageArr)
        .Field("keyEnableSprite", &GameUI::keyEnableSprite)
        .Field("keyDisableSprite", &GameUI::keyDisableSprite)
        .Field("keyItemMoveOffset", &GameUI::keyItemMoveOffset)
        .Field("keyBubble", &GameUI::keyBubble)
        .Field("keyBubbleImage", &GameUI::keyBubbleImage)
        .Field("keyBubbleBtn", &GameUI::keyBubbleBtn)
        .Field("stickerItem", &GameUI::stickerItem)
        .Field("stickUINextBtn", &GameUI::stickUINextBtn)
        .Field("stickerItemImage", &GameUI::stickerItemImage)
        .Field("authoredBannerHeight", &GameUI::authoredBannerHeight);
}

}  // namespace game
