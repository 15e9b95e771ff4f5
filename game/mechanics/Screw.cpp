/*
 * Turns a screw out, and later back in, while the finger holds. The touch handlers only ramp
 * rotateSpeed up or down; OnUpdate does the work, spinning screw and tool, advancing timer by the
 * speed and sliding the screw along its axis until Progress reaches 1. Then OnOpened or OnFinished
 * ends the pass, depending on isPart01. OnStart records the home pose and OnStartClosed sets up
 * the way back from it. Poses are stored through space_ relative to the appliance, so it may move
 * between the passes.
 */
#include "game/mechanics/Screw.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/appliance/PartNode.h"
#include "game/base/ConstantVar.h"
#include "game/base/UtilityTool.h"
#include "game/appliance/Part.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/FasteningTools.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

Vec3 Screw::Up() const { return transform()->Up(); }

// A missing node or part counts as not guided.
bool Screw::IsGuided() const {
    Part* part = mNode ? mNode->mPart.Get() : nullptr;
    return part && part->isGuide;
}

void Screw::ShowGuide() {
    if (GuidePanel* g = GuidePanel::Get(); g && IsGuided())
        g->ShowGuide(GuidePanel::GuideType::clickItem, transform()->Position());
}

void Screw::HideGuide() {
    if (GuidePanel* g = GuidePanel::Get(); g && IsGuided()) g->HideGuide(GuidePanel::GuideType::clickItem);
}

// The screwdriver, placed on the screw's head as it stands now.
ToolBase* Screw::FetchTool() {
    ToolController* tc = ToolController::InstanceOrNull();
    ToolBase* t = tc ? tc->GetTool(toolId, transform()->Position() + Up() * toolPosYOffset,
                                   engine::math::Euler(transform()->EulerAngles() + toolEulOffset), toolScale)
                     : nullptr;
    tool = t;
    // Null when the tool is of another kind; the shaking is then skipped while turning still works
    // through tool.
    screwDriver = dynamic_cast<ScrewDriver*>(t);
    return t;
}

void Screw::Init() {
    OnOff::Init();
    rotateSpeed = 0;
    isRotate = false;
    if (!mRenderer) mRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
    space_.Bind(mNode ? mNode->group : nullptr);
}

void Screw::InitOnOff() {
    engine::MeshRenderer* r = mRenderer.Get();
    ToolController* tc = ToolController::InstanceOrNull();
    if (!r || marked_) return;
    // A second step list must not take the red material for the screw's own.
    oriMaterial = r->SharedMaterial();
    // Without a red material marked_ stays false, and OnFinished then leaves the renderer alone.
    if (tc && tc->redMaterial) {
        r->SetSharedMaterial(tc->redMaterial);
        marked_ = true;
    }
}

void Screw::ResetPhase() {
    OnOff::ResetPhase();
    // The name must match the one given to Invoke in OnStart, or a delayed start would still run
    // after the reset.
    CancelInvoke("OnStart");
    // The ramp is ended before the speed is zeroed, because a running one would write rotateSpeed
    // again.
    rotateSpeedTween.Kill();
    rotateSpeed = 0;
    isRotate = false;
    isDelay = false;
    timer = 0;
    StopPlayScrewSound();
    HideGuide();
}

// timer counts seconds at full speed, not real time. A moveTime of zero or less finishes the pass
// at once.
float Screw::Progress() const { return moveTime > 0 ? engine::math::Clamp01(timer / moveTime) : 1.0f; }

// Starts from the speed reached so far, so pressing or letting go in the middle of a ramp causes
// no jump. The old ramp has to end first, since both would write the same field.
void Screw::RampTo(float speed, float duration) {
    rotateSpeedTween.Kill();
    rotateSpeedTween = tw::Float(rotateSpeed, speed, duration, [this](float v) { rotateSpeed = v; }).SetTarget(this);
}

void Screw::PlaceTool() {
    if (ToolBase* t = tool.Get()) t->transform()->SetPosition(transform()->Position() + Up() * toolPosYOffset);
}

// Runs twice for each start: the first call sets isDelay and schedules the second, which finds the
// flag set and does the real work.
void Screw::OnStart() {
    if (!isDelay) {
        // The screw's turn has come; touches wait until the delay is over.
        isDelay = true;
        Invoke("OnStart", kStartDelay, [this] { OnStart(); });
        return;
    }
    isDelay = false;
    OnOff::OnStart();
    space_.Bind(mNode ? mNode->group : nullptr);
    // Home is taken before any turning. OnStartClosed and OnFinished both bring the screw back to
    // it.
    oriPos = space_.ToLocal(transform()->Position());
    oriRot = space_.RotationToLocal(transform()->Rotation());
    ToolBase* t = FetchTool();
    if (t) {
        effectPos = space_.ToLocal(t->transform()->Position());
        DoToolAppearAnima(t->transform());
    } else {
        effectPos = oriPos;
        engine::Log::Warning("screw '{}': no tool {} to turn it with", Name(), toolId);
    }
    timer = 0;
    isStartSuccess = true;
    startMovePosition = space_.ToLocal(transform()->Position());
    ShowGuide();
}

void Screw::PlayScrewSound() {
    // A press and a drag can both ask for the sound; the flag keeps the loop and the vibration
    // from starting twice.
    if (isPlaySound) return;
    isPlaySound = true;
    if (SenseManager* s = SenseManager::InstanceOrNull()) {
        s->PlayLoopSound(SenseManager::SoundType::Screwing);
        s->VibrateRepeat();
    }
}

void Screw::StopPlayScrewSound() {
    if (!isPlaySound) return;
    isPlaySound = false;
    if (SenseManager* s = SenseManager::InstanceOrNull()) {
        s->StopLoopSound();
        s->StopVibrate();
    }
}

void Screw::OnPointDown(const Vec3& pos) {
    if (!isStartSuccess) return;
    OnOff::OnPointDown(pos);
    RampTo(targetRotateSpeed, 2.0f);
    if (ScrewDriver* d = screwDriver.Get()) d->StartShake();
    isRotate = true;
    PlayScrewSound();
}

void Screw::OnDrag(const Vec3&) {
    // isRotate lets this take over once per hold; after a normal press it does nothing.
    if (!isStartSuccess || isRotate) return;
    // The finger went down before this screw was listening.
    PlayScrewSound();
    isRotate = true;
    RampTo(targetRotateSpeed, 2.0f);
    if (ScrewDriver* d = screwDriver.Get()) d->StartShake();
}

void Screw::OnPointUp(const Vec3&) {
    if (!isStartSuccess) return;
    // OnUpdate does not look at isRotate, so the screw goes on turning and moving while the speed
    // fades over this second, and a pass can still end after the finger is up.
    RampTo(0, 1.0f);
    isRotate = false;
    if (ScrewDriver* d = screwDriver.Get()) d->StopShake();
    StopPlayScrewSound();
}

// The screw spins in place about its own axis, and the tool turns about the same line to stay on
// the head. While isAnima is set the driver is not turned here.
void Screw::Turn(float degrees) {
    engine::Transform* t = transform();
    const Vec3 up = Up();
    t->RotateAround(t->Position(), up, degrees);
    ScrewDriver* d = screwDriver.Get();
    if (ToolBase* tl = tool.Get(); tl && !(d && d->isAnima)) tl->transform()->RotateAround(t->Position(), up, degrees);
}

void Screw::OnUpdate() {
    if (!isStartSuccess || !(isPart01 || isPart02)) return;
    const float dt = engine::Time::DeltaTime();
    const bool out = isPart01;
    Turn((out ? 1.0f : -1.0f) * rotateSpeed * dt);
    // Progress follows the speed: at half the target speed a frame of 0.02 s adds 0.01. A target
    // of zero adds nothing and avoids the division.
    if (targetRotateSpeed > 0) timer += dt * (rotateSpeed / targetRotateSpeed);
    const float t = Progress();
    const Vec3 start = space_.ToWorld(startMovePosition);
    const Vec3 end = start + Up() * (out ? -moveOffset : moveOffset);
    // Set from the start point each frame rather than added to, so rounding does not build up and
    // the screw follows the appliance. At t = 0.5 it has gone half of moveOffset.
    transform()->SetPosition(start + (end - start) * t);
    PlaceTool();
    if (t < 1.0f) return;
    // Made ready for the next pass, which starts from where this one ended.
    timer = 0;
    startMovePosition = space_.ToLocal(transform()->Position());
    if (out) OnOpened();
    else OnFinished();
}

void Screw::PlayEffect() {
    EffectController* ec = EffectController::InstanceOrNull();
    engine::GameObject* fx = ec ? ec->GetEffect(EffectController::EffectType::screw) : nullptr;
    if (!fx) return;
    fx->transform()->SetPosition(space_.ToWorld(effectPos) + Vec3(-1, 0, 0) * 0.05f);
    // Off and on again, so an effect still active from an earlier screw is activated anew.
    fx->SetActive(false);
    fx->SetActive(true);
}

void Screw::OnOpened() {
    if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
    // Before the next screw starts and shows its own.
    HideGuide();
    OnOff::OnOpened();
    ScrewDriver* d = screwDriver.Get();
    const bool turnTool = !(d && d->isAnima);
    rotateSpeedTween.Kill();
    // The callbacks run later, when the screw may be gone, so each one asks this reference again
    // before touching it.
    engine::Ref<Screw> self(this);
    // The leftover speed fades in 0.1 s, and only then does the screw fly off.
    rotateSpeedTween = tw::Float(rotateSpeed, 0, 0.1f, [this](float v) { rotateSpeed = v; })
                           .SetTarget(this)
                           .OnUpdate([self, turnTool] {
                               Screw* s = self.Get();
                               if (!s) return;
                               float a = s->rotateSpeed * engine::Time::DeltaTime();
                               s->transform()->RotateAround(s->transform()->Position(), s->Up(), a);
                               if (ToolBase* tl = s->tool.Get(); tl && turnTool)
                                   tl->transform()->RotateAround(s->transform()->Position(), s->Up(), a);
                           })
                           .OnComplete([self] {
                               Screw* s = self.Get();
                               if (!s) return;
                               // Saved just before the change to the front layer; OnStartClosed
                               // puts it back.
                               s->oriLayer = s->gameObject()->Layer();
                               UtilityTool::SetLayer(s->gameObject(), ConstantVar::Layer::FrontItem, true);
                               engine::Transform* t = s->transform();
                               // moveAwayPos is an offset from where the screw is now, not a
                               // destination. At 600 degrees a second, the one-second flight makes
                               // about one and two thirds turns.
                               tw::DOMove(t, t->Position() + s->moveAwayPos, 1.0f)
                                   .SetEase(tw::Ease::InSine)
                                   .OnUpdate([self] {
                                       if (Screw* k = self.Get())
                                           k->transform()->RotateAround(k->transform()->Position(),
                                                                        k->transform()->Forward(),
                                                                        600 * engine::Time::DeltaTime());
                                   });
                           });
    PlayEffect();
    isRotate = false;
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Screw_Over);
    StopPlayScrewSound();
}

void Screw::OnStartClosed() {
    OnOff::OnStartClosed();
    // The fade and the flight may still be running. Both must end before the pose is set, or they
    // would go on moving the screw.
    rotateSpeedTween.Kill();
    tw::Kill(transform());
    rotateSpeed = 0;
    timer = 0;
    const Vec3 home = space_.ToWorld(oriPos);
    const engine::Quat rot = space_.RotationToWorld(oriRot);
    // This pose, 0.2 below home along the screw's axis, is there for FetchTool, which places the
    // tool from the screw's current position and angle. Only afterwards does the screw move to
    // where the way in begins.
    transform()->SetPositionAndRotation(home - (rot * Vec3(0, 1, 0)) * 0.2f, rot);
    ToolBase* t = FetchTool();
    if (t) DoToolAppearAnima(t->transform());
    transform()->SetPosition(space_.ToWorld(startMovePosition));
    UtilityTool::SetLayer(gameObject(), oriLayer, true);
    isStartSuccess = true;
    ShowGuide();
}

void Screw::OnFinished() {
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlaySound(SenseManager::SoundType::Screw_Over);
    StopPlayScrewSound();
    // No fade here, unlike when opening: the speed drops to zero at once, so the screw stays where
    // it is seated.
    rotateSpeedTween.Kill();
    rotateSpeed = 0;
    isRotate = false;
    if (ToolController* tc = ToolController::InstanceOrNull()) tc->HideTool(toolId);
    // Settle exactly home; the spin angle stays where the driving left it.
    transform()->SetPosition(space_.ToWorld(oriPos));
    if (engine::MeshRenderer* r = mRenderer.Get(); r && marked_) {
        r->SetSharedMaterial(oriMaterial);
        // Cleared so that a later InitOnOff can mark the screw again.
        marked_ = false;
    }
    HideGuide();
    OnOff::OnFinished();
    PlayEffect();
}

}  // namespace game
