/*
 * Runs a repair in which two broken buttons are pulled off a panel, carried to the bin and
 * replaced from the shelf. Init picks the two and records where the buttons belong, and OnStart
 * brings out the tool. Touches then drive a state machine: empty, pullOut, move, back to empty for
 * the next button, then empty_good and drag_good until the last gap is filled. OnPointDown stores
 * where the object and the finger start, and OnDrag moves the object from those two anchors. The
 * lists goodBtns and badBtns share one index per panel place.
 */
#include "game/mechanics/Button.h"
#include "game/mechanics/FingerDrag.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/BenchScreens.h"
#include "game/base/ConstantVar.h"
#include "game/base/UtilityTool.h"
#include "game/mechanics/PartKit.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolBase.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

namespace {
using partkit::Sense;
using partkit::Hud;
using Guide = GuidePanel::GuideType;
using partkit::Len2;
const Vec3 kWorldLeft{-1, 0, 0};
using partkit::FirstHit;
engine::Transform* Of(const engine::Ref<engine::GameObject>& go) { return go ? go->transform() : nullptr; }
}  // namespace

// Null when isGuide is off as well as when no panel exists, so callers need a single check.
GuidePanel* Button::Guides() const { return isGuide ? GuidePanel::Get() : nullptr; }

// An index out of range gives the origin; before Init has filled the list that is so for any
// index.
Vec3 Button::ButtonHome(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= goodItemOriPosList.size()) return Vec3(0);
    return space_.ToWorld(goodItemOriPosList[static_cast<size_t>(i)]);
}

// isVibrate records that this panel started the vibration, so a call with none running leaves
// SenseManager alone.
void Button::StopVibrate() {
    if (!isVibrate) return;
    isVibrate = false;
    if (SenseManager* s = Sense()) s->StopVibrate();
}

void Button::Init() {
    Part::Init();
    isPointDown = false;
    space_.Bind(OwnerGroup());
    currBtnIndexList.clear();
    currEmptyBtnIndexList.clear();
    uiItemPosList.clear();
    itemOriPosList.clear();
    resetGoodBtnIndexList.clear();
    goodItemOriPosList.clear();
    timer = 0;
    currState = state::empty;
    const int n = ButtonCount();
    // A panel that fails this check or the next one is treated as intact: with broken_ false,
    // touches are ignored and OnStart finishes the part instead of working on models that are not
    // there.
    if (badBtns.size() != goodBtns.size() || n == 0) {
        engine::Log::Error("button panel '{}': {} good and {} broken buttons; each button needs both", Name(), goodBtns.size(),
                           badBtns.size());
        broken_ = false;
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!goodBtns[static_cast<size_t>(i)] || !badBtns[static_cast<size_t>(i)]) {
            engine::Log::Error("button panel '{}': button {} lacks its good or its broken model", Name(), i);
            broken_ = false;
            return;
        }
    broken_ = LevelController::IsBroken(partType);
    if (broken_ && n < 2) {
        engine::Log::Error("button panel '{}' has {} button; two must break", Name(), n);
        broken_ = false;
    }
    if (broken_) {
        std::vector<int> all;
        for (int i = 0; i < n; ++i) all.push_back(i);
        // Erasing each drawn index keeps the second draw from repeating the first. With five
        // buttons, drawing position 3 twice picks button 3, leaves {0, 1, 2, 4}, and then picks
        // button 4.
        for (int k = 0; k < 2; ++k) {
            const int at = engine::Random::Range(0, static_cast<int>(all.size()));
            currBtnIndexList.push_back(all[static_cast<size_t>(at)]);
            all.erase(all.begin() + at);
        }
        // OnDrag grips the first button within reach, so after sorting the lowest index wins when
        // both are close enough.
        std::sort(currBtnIndexList.begin(), currBtnIndexList.end());
    }
    for (int i = 0; i < n; ++i) {
        const bool bad = std::find(currBtnIndexList.begin(), currBtnIndexList.end(), i) != currBtnIndexList.end();
        goodBtns[static_cast<size_t>(i)]->SetActive(!bad);
        badBtns[static_cast<size_t>(i)]->SetActive(bad);
        // Homes are kept for intact buttons too, so this list can be indexed like goodBtns. They
        // must be read now, while the good buttons still sit on the panel and before OnStart sends
        // some to the shelf.
        goodItemOriPosList.push_back(space_.ToLocal(goodBtns[static_cast<size_t>(i)]->transform()->Position()));
    }
    // Remembered so that a new button can go back from the FrontItem layer to the panel's own
    // layer once it is placed.
    buttonlayer = goodBtns[0]->Layer();
    engine::Camera* front = MainCamera::ItemCamera();
    // The authored limits are in pixels of a 720 by 1280 screen. On a target 1440 wide, the x
    // range 90 to 590 becomes 180 to 1180.
    const float w = front ? static_cast<float>(front->TargetWidth()) : 720.0f;
    const float h = front ? static_cast<float>(front->TargetHeight()) : 1280.0f;
    moveMin_ = {toolMoveMinScreenPos.x * w / 720.0f, toolMoveMinScreenPos.y * h / 1280.0f};
    moveMax_ = {toolMoveMaxScreenPos.x * w / 720.0f, toolMoveMaxScreenPos.y * h / 1280.0f};
    if (!broken_) return;
    // The look of an intact and of a broken button, whether or not the renderers were authored.
    if (badButtonRendererArr.empty())
        for (int i : currBtnIndexList)
            if (auto* r = badBtns[static_cast<size_t>(i)]->GetComponent<engine::MeshRenderer>()) badButtonRendererArr.emplace_back(r);
    if (auto* r = goodBtns[0]->GetComponent<engine::MeshRenderer>(); r && !normalMaterial) normalMaterial = r->SharedMaterial();
    // The broken look has to be read before the loop below puts normalMaterial on these same
    // renderers; afterwards OnStart would have nothing to restore.
    if (!badMaterial)
        for (auto& r : badButtonRendererArr)
            if (r && r->SharedMaterial()) {
                badMaterial = r->SharedMaterial();
                break;
            }
    // Broken buttons look intact until the panel is worked on.
    if (normalMaterial)
        for (auto& r : badButtonRendererArr)
            if (r) r->SetSharedMaterial(normalMaterial);
}

// Beyond the base class's part, only the press is dropped here. The state, the index lists and the
// pull timer stay, so a button already in the bin remains removed.
void Button::ResetPhase() {
    Part::ResetPhase();
    isPointDown = false;
}

void Button::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    // A broken panel with no buttons left to pull also leaves here, without a new tool, because
    // only the replacing remains.
    if (!broken_ || currBtnIndexList.empty()) {
        // Nothing to pull: an intact panel that was started anyway is done.
        if (!broken_) OnFinished();
        return;
    }
    if (ToolController* tc = ToolController::InstanceOrNull()) {
        ToolBase* tool = tc->GetTool(toolId, toolPosition, engine::math::Euler(toolEuler), toolScale.x);
        currTool = tool;
        if (tool) {
            // GetTool was given the x scale alone, so all three axes are set here.
            tool->transform()->SetLocalScale(toolScale);
            DoToolAppearAnima(tool->transform());
        }
    }
    currState = state::empty;
    for (int i : currBtnIndexList) ShowUIItem(goodBtns[static_cast<size_t>(i)].Get(), uiScale.x);
    // The hand traces its loops a little above the middle: steer the clamp about.
    if (GuidePanel* g = Guides()) g->ShowGuide(Guide::freeMove, kFreeMoveGuideOffset);
    if (badMaterial)
        for (auto& r : badButtonRendererArr)
            if (r) r->SetSharedMaterial(badMaterial);
}

// Depth passes through unclamped; the callers overwrite it with the depth taken at the start of
// the drag.
Vec3 Button::Clamped(const Vec3& s) const {
    return {std::clamp(s.x, moveMin_.x, moveMax_.x), std::clamp(s.y, moveMin_.y, moveMax_.y), s.z};
}

void Button::KeepToolOn(const engine::GameObject* btn) {
    if (ToolBase* tool = currTool.Get(); tool && btn) tool->transform()->SetPosition(btn->transform()->Position());
}

void Button::OnPointDown(const Vec3& pos) {
    Part::OnPointDown(pos);
    if (!isStartSuccess || !broken_) return;
    isPointDown = true;
    startMousePos = pos;
    engine::Camera* front = MainCamera::ItemCamera();
    if (!front) return;
    switch (currState) {
        case state::empty:
            if (ToolBase* tool = currTool.Get()) startToolScreenPosition = front->WorldToScreenPoint(tool->transform()->Position());
            break;
        // There is no hit test: after a release, a touch anywhere picks the carried button up
        // again from where it hangs.
        case state::move:
            if (currDragBtnIndex >= 0)
                startToolScreenPosition = front->WorldToScreenPoint(Of(badBtns[static_cast<size_t>(currDragBtnIndex)])->Position());
            break;
        case state::empty_good: {
            engine::Collider* hit = FirstHit(pos);
            if (!hit) break;
            // Here k counts places in currEmptyBtnIndexList while i is the panel index. If the
            // buttons were removed in the order 4, 1, then k = 1 stands for button 1. Buttons
            // already placed are skipped, so they cannot be taken out again.
            for (size_t k = 0; k < currEmptyBtnIndexList.size(); ++k) {
                if (std::find(resetGoodBtnIndexList.begin(), resetGoodBtnIndexList.end(), static_cast<int>(k)) !=
                    resetGoodBtnIndexList.end())
                    continue;
                const auto i = static_cast<size_t>(currEmptyBtnIndexList[k]);
                if (i >= goodBtnColliders.size() || goodBtnColliders[i].Get() != hit) continue;
                engine::Transform* t = Of(goodBtns[i]);
                startToolScreenPosition = front->WorldToScreenPoint(t->Position());
                // From here on currDragBtnIndex holds k, whereas in pullOut and move it holds the
                // panel index. Code that reads it must know the state first.
                currDragBtnIndex = static_cast<int>(k);
                currState = state::drag_good;
                startMousePos = pos;
                // Full size while it is dragged, to match the gap; OnPointUp returns it to uiScale
                // if it is let go too early.
                t->SetLocalScale(Vec3(1));
                break;
            }
            break;
        }
        default:
            break;
    }
}

void Button::OnDrag(const Vec3& pos) {
    if (!isPointDown || !broken_) return;
    engine::Camera* front = MainCamera::ItemCamera();
    if (!front) return;
    // Adding the finger's travel to the object's own start keeps the object from jumping under the
    // finger. An object at (300, 500) with the finger going from (200, 400) to (230, 380) lands at
    // (330, 480).
    const Vec3 moved = startToolScreenPosition + (pos - startMousePos);
    switch (currState) {
        case state::empty: {
            ToolBase* tool = currTool.Get();
            if (!tool) return;
            Vec3 s = Clamped(moved);
            s.z = startToolScreenPosition.z;
            tool->transform()->SetPosition(front->ScreenToWorldPoint(s));
            const Vec3 at = tool->transform()->Position();
            for (int i : currBtnIndexList) {
                engine::GameObject* btn = badBtns[static_cast<size_t>(i)].Get();
                const Vec3 b = btn->transform()->Position();
                // Along the view the tool may be anywhere: only the panel's plane counts.
                const float dy = at.y - b.y, dz = at.z - b.z;
                // Squares are compared to spare a root. Offsets of 0.03 and 0.02 give 0.0013,
                // under the limit of 0.0016, so the tool grips.
                if (dy * dy + dz * dz > kGripDistance * kGripDistance) continue;
                UtilityTool::SetLayer(btn, ConstantVar::Layer::FrontItem, true);
                KeepToolOn(btn);
                currState = state::pullOut;
                currDragBtnIndex = i;
                pullOutOriPosition = b;
                timer = 0;
                break;
            }
            break;
        }
        case state::pullOut: {
            engine::GameObject* btn = badBtns[static_cast<size_t>(currDragBtnIndex)].Get();
            // Time adds up only in drag calls during a press and is not cleared on release, so a
            // second hold carries on from the first.
            timer += engine::Time::DeltaTime();
            // With pullOutTime at 2, half a second gives t = 0.25 and an offset of 0.0125. A time
            // of zero or less completes the pull at once and avoids the division.
            const float t = pullOutTime > 0 ? engine::math::Clamp01(timer / pullOutTime) : 1.0f;
            btn->transform()->SetPosition(pullOutOriPosition + kWorldLeft * (kPullDistance * t));
            KeepToolOn(btn);
            if (!isVibrate) {
                isVibrate = true;
                if (SenseManager* s = Sense()) s->VibrateRepeat();
            }
            if (t < 1) break;
            StopVibrate();
            currState = state::move;
            // The finished pull jumps from kPullDistance to kPulledOutDistance, and both anchors
            // are then taken afresh so that carrying starts at the new place.
            btn->transform()->SetPosition(pullOutOriPosition + kWorldLeft * kPulledOutDistance);
            KeepToolOn(btn);
            startToolScreenPosition = front->WorldToScreenPoint(btn->transform()->Position());
            startMousePos = pos;
            break;
        }
        case state::move: {
            engine::GameObject* btn = badBtns[static_cast<size_t>(currDragBtnIndex)].Get();
            Vec3 s = Clamped(moved);
            s.z = startToolScreenPosition.z;
            btn->transform()->SetPosition(front->ScreenToWorldPoint(s));
            KeepToolOn(btn);
            LevelHud* hud = Hud();
            // Checked during the drag, so the button drops into the bin as soon as it is near
            // enough, without a release.
            if (!hud || !hud->CheckTrash(btn->transform(), checkTrashScreenDistance)) break;
            if (SenseManager* sense = Sense()) sense->Vibrate();
            if (GuidePanel* g = Guides()) g->HideGuide(Guide::freeMove);
            currState = state::empty;
            currBtnIndexList.erase(std::remove(currBtnIndexList.begin(), currBtnIndexList.end(), currDragBtnIndex),
                                   currBtnIndexList.end());
            // Appending makes this list follow the order of removal. The shelf and home lists
            // built in StartReplacing use that same order.
            currEmptyBtnIndexList.push_back(currDragBtnIndex);
            HideLevelPartItem(btn);
            // The tool waits where the button went; the next touch steers it from there.
            if (ToolBase* tool = currTool.Get()) startToolScreenPosition = front->WorldToScreenPoint(tool->transform()->Position());
            startMousePos = pos;
            if (currBtnIndexList.empty()) StartReplacing();
            break;
        }
        case state::drag_good: {
            const auto k = static_cast<size_t>(currDragBtnIndex);
            engine::Transform* t = Of(goodBtns[static_cast<size_t>(currEmptyBtnIndexList[k])]);
            Vec3 s = moved;
            s.z = startToolScreenPosition.z;
            t->SetPosition(front->ScreenToWorldPoint(s));
            // The stored home is in appliance space, so the target is right even if the appliance
            // has turned since Init.
            const Vec3 home = space_.ToWorld(itemOriPosList[k]);
            // Unlike the grip test, this one counts all three axes.
            if (Len2(t->Position() - home) > kGripDistance * kGripDistance) break;
            t->SetPosition(home);
            UtilityTool::SetLayer(t->gameObject(), buttonlayer, true);
            resetGoodBtnIndexList.push_back(currDragBtnIndex);
            currState = state::empty_good;
            // Ending the press here makes later drag calls and the release do nothing, so the
            // placed button is not sent back to the shelf.
            isPointDown = false;
            if (LevelHud* hud = Hud()) hud->ReduceMaxIndex();
            DoDragBackTween(t->gameObject());
            if (SenseManager* sense = Sense()) {
                sense->PlaySound(SenseManager::SoundType::Place);
                sense->Vibrate(0.1f);
            }
            // Each removed button enters the reset list once, so equal sizes mean that no gap is
            // left.
            if (resetGoodBtnIndexList.size() == currEmptyBtnIndexList.size()) OnFinished();
            break;
        }
        default:
            break;
    }
}

// Called once the last broken button is in the bin. It fills itemOriPosList and uiItemPosList in
// step with currEmptyBtnIndexList, so one k finds a button's gap and its shelf place: for removals
// 4, 1, entry 0 belongs to button 4.
void Button::StartReplacing() {
    currState = state::empty_good;
    if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
    currTool = nullptr;
    for (int i : currEmptyBtnIndexList) {
        engine::GameObject* good = goodBtns[static_cast<size_t>(i)].Get();
        good->transform()->SetLocalScale(uiScale);
        UtilityTool::SetLayer(good, ConstantVar::Layer::FrontItem, true);
        itemOriPosList.push_back(goodItemOriPosList[static_cast<size_t>(i)]);
        uiItemPosList.push_back(good->transform()->Position());
    }
}

// A release after a button has snapped home finds isPointDown already false and stops at the
// check.
void Button::OnPointUp(const Vec3& pos) {
    Part::OnPointUp(pos);
    if (!isPointDown) return;
    isPointDown = false;
    if (currState == state::pullOut) {
        StopVibrate();  // the pull reached so far stays
    } else if (currState == state::drag_good) {
        currState = state::empty_good;
        const auto k = static_cast<size_t>(currDragBtnIndex);
        const auto i = static_cast<size_t>(currEmptyBtnIndexList[k]);
        engine::Transform* t = Of(goodBtns[i]);
        // Let go short of its gap, the button returns to the shelf place recorded in
        // StartReplacing and can be picked up again.
        t->SetPosition(uiItemPosList[k]);
        if (i < goodBtnColliders.size())
            if (engine::Collider* c = goodBtnColliders[i].Get()) {
                c->SetEnabled(false);
                c->SetEnabled(true);
            }
        t->SetLocalScale(uiScale);
    }
}

// Completes the panel from whatever state it is in, putting the good buttons home and hiding the
// broken ones.
void Button::TestPassPart() {
    Part::TestPassPart();
    if (!broken_ || IsFinish()) return;
    StopVibrate();
    // New buttons not yet placed: still to pull, plus removed, minus already reset. One left, one
    // removed and none placed gives 2, and the HUD count is lowered that many times, as placing
    // them by hand would do.
    const size_t onShelf = currBtnIndexList.size() + currEmptyBtnIndexList.size() - resetGoodBtnIndexList.size();
    for (int i = 0; i < ButtonCount(); ++i) {
        badBtns[static_cast<size_t>(i)]->SetActive(false);
        engine::GameObject* good = goodBtns[static_cast<size_t>(i)].Get();
        good->SetActive(true);
        good->transform()->SetPosition(ButtonHome(i));
        good->transform()->SetLocalScale(Vec3(1));
        UtilityTool::SetLayer(good, buttonlayer, true);
    }
    if (LevelHud* hud = Hud())
        for (size_t k = 0; k < onShelf; ++k) hud->ReduceMaxIndex();
    if (currTool)
        if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
    currTool = nullptr;
    OnFinished();
}

}  // namespace game
