#include "game/ui/GameUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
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
    if (!isInit) FirstActivation();
    // Read on each entrance so a window resized between level parts still aims right.
    if (engine::GameObject* t = trash.Get()) trashScreenPos = UIScreenPoint(t->transform()->Position());
    WireButtons(true);
    currMaxIndex = 0;
    showBottomItemCallBack.clear();
    isBottomItemSliding = false;
    if (engine::GameObject* panel = bottomItem.Get()) {
        tw::Kill(panel);
        uib::SetAnchorPos(panel, Vec2(bottomItemOriPos.x, bottomItemOriPos.y - bottomItemMoveOffset));
    }
    InitPartIcon();
    // The icon row pops in; buttons wait for it.
    stopOperation = true;
    engine::Ref<GameUI> self(this);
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
    // A hint belongs to the level part on the bench.
    if (GuidePanel* g = GuidePanel::Get()) g->HideAll();
    WireButtons(false);
    gameObject()->SetActive(false);
}

void GameUI::FirstActivation() {
    isInit = true;
    if (engine::GameObject* panel = bottomItem.Get()) {
        Vec2 p = uib::AnchorPos(panel);
        bottomItemOriPos = {p.x, p.y, 0};
    }
    partIconDataDic.clear();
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
        for (size_t i = 0; i < choosePartsGridArr.size(); ++i)
            shelfLocal_.emplace_back((c + s) * static_cast<float>(i) - 1.5f * c - 1.5f * s, y0, 0.0f);
    }
    choosePartGridOriPosArr.clear();
    for (int i = 0; i < static_cast<int>(shelfLocal_.size()); ++i) choosePartGridOriPosArr.push_back(ShelfSlotWorld(i));
}

void GameUI::WireButtons(bool on) {
    engine::GameObject* b = testPassPartBtn.Get();
    if (ButtonListener* l = b ? b->GetComponentInChildren<ButtonListener>(true) : nullptr)
        l->onClick = on ? std::function<void(int)>([this](int) { ClickTestPassPartBtn(); }) : nullptr;
}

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

void GameUI::InitPartIcon() {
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
        PartIconItemData& d = currPartItemDataDic[type];
        d.count = 1;
        d.index = kinds++;
        if (d.index >= slots) {
            tooMany = true;
            continue;
        }
        SetSlotWaiting(d.index, type);
    }
    // Kinds past the last slot are counted but have no room to show.
    if (tooMany) engine::Log::Error("qzr broken parts too much");
    const int shown = std::min(kinds, slots);
    for (int i = 0; i < slots; ++i)
        if (engine::GameObject* go = partIconItemArr[i].Get()) go->SetActive(i < shown);
    const float step = grid ? grid->cellSize.x + grid->spacing.x : 0.0f;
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

const GameUI::PartIconItemData* GameUI::IconData(PartIconType type) const {
    auto it = currPartItemDataDic.find(type);
    return it == currPartItemDataDic.end() ? nullptr : &it->second;
}

// The slot's background and icon with their running tweens stopped; false when the slot is missing.
bool GameUI::StopSlotTweens(int index, engine::ui::Image*& bg, engine::ui::Image*& icon) const {
    bg = SlotImage(partIconBgImageArr, index);
    icon = SlotImage(partIconImageArr, index);
    if (!bg || !icon) return false;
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
    d.state = IconState::active;
    engine::ui::Image *bg, *icon;
    if (!StopSlotTweens(d.index, bg, icon)) return;
    icon->gameObject()->SetActive(true);
    icon->transform()->SetLocalScale(Vec3(1));
    const std::string enableSprite = IconSprite(type, true);
    engine::Ref<engine::ui::Image> bgRef(bg), iconRef(icon);
    std::string bgSprite = partIconBgCurrSprite;
    DOSize(bg, partIconBgCurrSpriteSize, kIconTweenTime).SetEase(tw::Ease::InBack);
    DOSize(icon, SpriteSize(enableSprite), kIconTweenTime).SetEase(tw::Ease::InBack).OnComplete([bgRef, iconRef, bgSprite, enableSprite] {
        if (auto* b = bgRef.Get(); b && !bgSprite.empty()) b->SetSprite(bgSprite);
        if (auto* i = iconRef.Get(); i && !enableSprite.empty()) i->SetSprite(enableSprite);
    });
}

void GameUI::OnFinish(PartIconType type) {
    auto it = currPartItemDataDic.find(type);
    if (it == currPartItemDataDic.end()) return;
    PartIconItemData& d = it->second;
    if (--d.count > 0 || d.state == IconState::finished) return;
    d.state = IconState::finished;
    engine::ui::Image *bg, *icon;
    if (!StopSlotTweens(d.index, bg, icon)) return;
    engine::Ref<engine::ui::Image> bgRef(bg), iconRef(icon);
    std::string finishSprite = partIconBgFinishSprite;
    DOSize(bg, partIconBgFinishSpriteSize, kIconTweenTime).SetEase(tw::Ease::InBack);
    tw::DOScale(icon->transform(), 0.0f, kIconTweenTime).SetEase(tw::Ease::InBack).OnComplete([bgRef, iconRef, finishSprite] {
        if (auto* i = iconRef.Get()) i->gameObject()->SetActive(false);
        if (auto* b = bgRef.Get(); b && !finishSprite.empty()) b->SetSprite(finishSprite);
    });
}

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
    if (auto* go = choosePartsItem.Get()) go->SetActive(state == BottomItemState::choosePart);
    if (auto* go = chooseColorItem.Get()) go->SetActive(state == BottomItemState::chooseColor);
    if (auto* go = chooseStickerItem.Get()) go->SetActive(state == BottomItemState::chooseSticker);
    tw::Kill(panel);
    engine::Ref<GameUI> self(this);
    uib::DOAnchorPos(panel, Vec2(bottomItemOriPos.x, bottomItemOriPos.y), kSlideTime)
        .SetEase(tw::Ease::OutBack)
        .OnComplete([self] {
            if (GameUI* ui = self.Get()) {
                ui->stopOperation = false;
                ui->RunBottomCallbacks();
            }
        });
}

void GameUI::RunBottomCallbacks() {
    // A callback may shelve another part; it runs at once as the panel is up.
    std::vector<std::function<void()>> pending;
    pending.swap(showBottomItemCallBack);
    isBottomItemSliding = false;
    for (auto& fn : pending)
        if (fn) fn();
}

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
            if (GameUI* ui = self.Get()) ui->stopOperation = false;
        });
}

Vec3 GameUI::ShelfSlotWorld(int index) const {
    engine::ui::GridLayoutGroup* g = shelfGrid_.Get();
    if (!g || shelfLocal_.empty()) return Vec3(0);
    const int n = static_cast<int>(shelfLocal_.size());
    Vec3 world = g->transform()->TransformPoint(shelfLocal_[static_cast<size_t>(std::clamp(index, 0, n - 1))]);
    // Where the slot stands once the panel is up, wherever the panel is in its slide.
    if (engine::GameObject* panel = bottomItem.Get())
        if (engine::Transform* parent = panel->transform()->Parent()) {
            Vec2 now = uib::AnchorPos(panel);
            world += parent->TransformVector(Vec3(bottomItemOriPos.x - now.x, bottomItemOriPos.y - now.y, 0));
        }
    return world;
}

Vec3 GameUI::GetItemScreenPosition(std::function<void()> callBack) {
    if (currMaxIndex <= 0)
        ShowBottomItem(BottomItemState::choosePart, std::move(callBack));
    else if (isBottomItemSliding)
        showBottomItemCallBack.push_back(std::move(callBack));
    else if (callBack)
        callBack();
    const int index = currMaxIndex++;
    const int slots = ShelfSlotCount();
    if (slots > 0) choosePartGridOriPosArr[static_cast<size_t>(std::min(index, slots - 1))] = ShelfSlotWorld(index);
    if (slots == 0) return shelfScreenPos + shelfSlotStep * static_cast<float>(index);
    // A full shelf stacks further parts on its last slot rather than off the panel.
    if (index >= slots)
        engine::Log::Warning("GameUI: {} parts on a shelf of {} slots; the extra part shares the last slot", index + 1,
                             slots);
    return UIScreenPoint(choosePartGridOriPosArr[static_cast<size_t>(std::min(index, slots - 1))]);
}

void GameUI::ReduceMaxIndex() {
    if (--currMaxIndex > 0) return;
    currMaxIndex = 0;
    HideBottomItem();
}

bool GameUI::CheckTrash(const engine::Transform* trans, float distance) const {
    if (!trans) return false;
    MainCamera* main = MainCamera::InstanceOrNull();
    engine::Camera* front = main ? main->frontCamera.Get() : nullptr;
    if (!front) return false;
    Vec3 p = front->WorldToScreenPoint(trans->Position());
    p.z = 0;
    const float reach = distance / 720.0f * static_cast<float>(front->TargetWidth());
    const Vec3 d = p - trashScreenPos;
    return glm::dot(d, d) <= reach * reach;
}

void GameUI::DoTrashAnima() {
    ++trashAnimaCount;
    engine::GameObject* bin = trash.Get();
    if (!bin) return;
    tw::Kill(bin->transform(), true);
    tw::DOShakeScale(bin->transform(), kTrashShakeTime, 0.5f, 5, 90, true);
}

void GameUI::FinishGroup() {
    isGroupFinished = true;
    if (GuidePanel* g = GuidePanel::Get()) g->HideAll();
    stopOperation = true;
}

void GameUI::ClickTestPassPartBtn() {
    auto* model = dynamic_cast<GroupModel*>(LevelController::GetCurrAppliance());
    Group* group = model ? model->GetGroup() : nullptr;
    if (!group || group->isSuccess) return;
    if (Part* part = group->currPart.Get()) part->TestPassPart();
}

void GameUI::PartIconData::DeclareFields(engine::reflect::RecordBuilder<PartIconData>& f) {
    f.Field("type", &PartIconData::type)
        .Field("enableSprite", &PartIconData::enableSprite)
        .Field("disableSprite", &PartIconData::disableSprite);
}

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
        .Field("bottomItemMoveOffset", &GameUI::bottomItemMoveOffset);
}

}  // namespace game
