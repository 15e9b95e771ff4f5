/*
 * Runs four surface tools that pair a borrowed particle effect with sound, vibration or motion.
 * Init has to come first: it clears the state, looks up parts of the worn skin and parents the
 * effect to the tool. The polisher, spray gun and rust remover then use start and stop calls
 * guarded by a flag, so repeated calls change nothing until the opposite one arrives. Polisher
 * motion and particles are switched separately, and the rust remover ends its effect after a
 * delay. The small helpers accept null, so a tool still works without its effect or the sense
 * manager.
 */
#include "game/tools/SurfaceTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/ToolAnimator.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::GameObject;
using engine::Vec3;
using Effect = EffectController::EffectType;
namespace tw = engine::tween;

namespace {

// Looping on: emits on; off: the running cycle plays out and the emitter dies down.
void SetLooping(engine::anim::ParticleSystem* ps, bool on) {
    if (!ps) return;
    ps->looping = on;
    // An emitter that still reports playing only gets its loop flag back and is not started again.
    if (on && !ps->IsPlaying()) ps->Play();
}

GameObject* Borrow(Effect type) {
    EffectController* ec = EffectController::InstanceOrNull();
    return ec ? ec->GetEffect(type) : nullptr;
}

// The effect rides along with the tool, inactive until the tool works.
void SetUpEffect(GameObject* effect, engine::Transform* tool, const Vec3& localPos) {
    if (!effect) return;
    effect->SetActive(false);
    effect->transform()->SetParent(tool, false);
    effect->transform()->SetLocalPosition(localPos);
    effect->transform()->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    effect->transform()->SetLocalScale(Vec3(1));
}

void Restart(GameObject* go) {
    if (!go) return;
    // Switching off first gives a fresh activation even when the object is already active.
    go->SetActive(false);
    go->SetActive(true);
}

SenseManager* Sense() { return SenseManager::InstanceOrNull(); }

}  // namespace

// ---- Polisher

void Polisher::Init() {
    ToolBase::Init();
    // A fade left from earlier use would keep writing currRotateSpeed after it is zeroed below.
    tw::Kill(this);
    currRotateSpeed = targetRotateSpeed = 0;
    rotateItem = nullptr;
    // The pad is looked up directly under the tool's first child; if it is absent, rotateItem
    // stays null and Update turns nothing.
    if (engine::Transform* skin = transform()->GetChild(0))
        if (engine::Transform* pad = skin->Find(kPadName)) rotateItem = pad->gameObject();
    isDoAction = false;
    effect = Borrow(Effect::polishing);
    SetUpEffect(effect.Get(), transform(), Vec3(0, 0, -kEffectBack));
    isPlayEffect = false;
    effectPs = nullptr;
    // The emitter on the effect's first child, else the effect's own.
    if (GameObject* e = effect.Get()) {
        if (engine::Transform* first = e->transform()->GetChild(0))
            effectPs = first->gameObject()->GetComponent<engine::anim::ParticleSystem>();
        if (!effectPs) effectPs = e->GetComponent<engine::anim::ParticleSystem>();
    }
}

void Polisher::DoAction() {
    if (isDoAction) return;
    targetRotateSpeed = maxRotateSpeed;
    // Two fades must not write the same field, so the old one goes first. The new one starts from
    // the speed reached so far: at 540 it climbs from 540 to 1080 without a jump.
    tw::Kill(this);
    tw::Float(currRotateSpeed, targetRotateSpeed, fadeTime, [this](float v) { currRotateSpeed = v; }).SetTarget(this);
    isDoAction = true;
    if (SenseManager* s = Sense()) {
        s->PlayPolishSound();
        s->VibrateRepeat();
    }
}

void Polisher::StopAction() {
    if (!isDoAction) return;
    targetRotateSpeed = 0;
    tw::Kill(this);
    tw::Float(currRotateSpeed, 0, fadeTime, [this](float v) { currRotateSpeed = v; }).SetTarget(this);
    isDoAction = false;
    if (SenseManager* s = Sense()) {
        s->StopPolishingSound();
        s->StopVibrate();
    }
}

void Polisher::Update() {
    if (!isDoAction) return;
    if (GameObject* pad = rotateItem.Get()) {
        Vec3 e = pad->transform()->LocalEulerAngles();
        // The speed is in degrees per second, so at 1080 a frame of 1/60 s turns the pad by 18
        // degrees.
        e.z += currRotateSpeed * engine::Time::DeltaTime();
        pad->transform()->SetLocalEulerAngles(e);
    }
}

void Polisher::PlayEffect() {
    if (isPlayEffect) return;
    isPlayEffect = true;
    // The object is activated before its emitter is told to play.
    Restart(effect.Get());
    SetLooping(effectPs.Get(), true);
}

void Polisher::StopEffect() {
    if (!isPlayEffect) return;
    isPlayEffect = false;
    // The object stays active here so that particles already emitted can fade; the next PlayEffect
    // restarts it.
    SetLooping(effectPs.Get(), false);
}

// ---- SprayGun

void SprayGun::Init() {
    ToolBase::Init();
    isActive = false;
    mat = nullptr;
    if (engine::Transform* tank = transform()->Find(tankName); tank) {
        if (auto* r = tank->gameObject()->GetComponent<engine::MeshRenderer>()) mat = r->GetMaterial();
    } else {
        // The tank is a child of the worn skin, one level down.
        for (engine::Transform* c : transform()->Children())
            if (engine::Transform* t = c->Find(tankName))
                if (auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>()) mat = r->GetMaterial();
    }
    effect = Borrow(Effect::painter);
    SetUpEffect(effect.Get(), transform(), Vec3(0));
    psArr.clear();
    // The order of this list matters: the last emitter found is the one the hit methods switch and
    // move.
    if (GameObject* e = effect.Get())
        for (engine::anim::ParticleSystem* p : e->GetComponentsInChildren<engine::anim::ParticleSystem>(true)) psArr.emplace_back(p);
    isPlayHitEffect = false;
}

// Tints the tank and the emitters together. It relies on the material and emitter list gathered by
// Init, and changes nothing when there is no tool controller.
void SprayGun::SetColor(int index) {
    ToolController* tc = ToolController::InstanceOrNull();
    if (!tc) return;
    engine::Color c = tc->GetPaintColor(index);
    if (mat) mat->SetMainColor(c);
    for (auto& p : psArr)
        if (engine::anim::ParticleSystem* ps = p.Get()) ps->startColor = c;
}

void SprayGun::PlayEffect() {
    if (isActive) return;
    isActive = true;
    // The loop below starts the hit emitter along with the others, so its flag is set too.
    // PlayHitEffect then does nothing until StopHitEffect has run.
    isPlayHitEffect = true;
    Restart(effect.Get());
    for (auto& p : psArr)
        SetLooping(p.Get(), true);
    if (SenseManager* s = Sense()) {
        s->PlayLoopSound(SenseManager::SoundType::Painting);
        s->VibrateRepeat();
    }
}

void SprayGun::StopEffect() {
    if (!isActive) return;
    isActive = false;
    isPlayHitEffect = false;
    for (auto& p : psArr)
        SetLooping(p.Get(), false);
    if (SenseManager* s = Sense()) {
        s->StopLoopSound();
        s->StopVibrate();
    }
}

// Brings back only the last emitter after StopHitEffect, while the rest of the spray carries on.
void SprayGun::PlayHitEffect() {
    if (isPlayHitEffect || psArr.empty()) return;
    isPlayHitEffect = true;
    if (engine::anim::ParticleSystem* hit = psArr.back().Get()) {
        Restart(hit->gameObject());
        SetLooping(hit, true);
    }
}

void SprayGun::StopHitEffect() {
    if (!isPlayHitEffect || psArr.empty()) return;
    isPlayHitEffect = false;
    SetLooping(psArr.back().Get(), false);
}

// Moves the hit emitter alone; the other emitters keep their place on the tool.
void SprayGun::SetPsPos(const Vec3& pos) {
    if (psArr.empty()) return;
    if (engine::anim::ParticleSystem* hit = psArr.back().Get()) hit->transform()->SetPosition(pos);
}

// ---- RustRemover

void RustRemover::Init() {
    ToolBase::Init();
    // A hide still pending from the previous use would otherwise switch off the newly prepared
    // effect.
    CancelInvoke("HideEffect");
    effect = Borrow(Effect::removeRust);
    SetUpEffect(effect.Get(), transform(), Vec3(0));
    isActive = false;
}

void RustRemover::DoAction() {
    if (isActive) return;
    isActive = true;
    Restart(effect.Get());
    // Work resumed within the hide delay must drop the pending hide, or it would cut the effect,
    // sound and vibration while the tool is active.
    CancelInvoke("HideEffect");
    if (SenseManager* s = Sense()) {
        s->PlayLoopSound(SenseManager::SoundType::Polishing);
        s->GentleVibrateRepeat();
    }
}

void RustRemover::StopAction() {
    if (!isActive) return;
    isActive = false;
    CancelInvoke("HideEffect");
    // Effect, sound and vibration run on for 0.3 s, so a brief pause in the work does not
    // interrupt them. isActive is already false, which lets DoAction start again in that time.
    Invoke("HideEffect", kHideDelay, [this] { HideEffect(); });
}

void RustRemover::HideEffect() {
    if (GameObject* e = effect.Get()) e->SetActive(false);
    if (SenseManager* s = Sense()) {
        s->StopLoopSound();
        s->StopVibrate();
    }
}

// ---- Brush

void Brush::Init() {
    ToolBase::Init();
    animator = nullptr;
    // The first child that has an animator wins, and later children are not searched.
    for (engine::Transform* c : transform()->Children())
        if (ToolAnimator* a = c->gameObject()->GetComponentInChildren<ToolAnimator>(true)) {
            animator = a;
            break;
        }
    // An effect that is already set is kept, so a repeated Init does not borrow another while the
    // first still exists.
    if (!dustEffect) dustEffect = Borrow(Effect::removeDust);
    SetUpEffect(dustEffect.Get(), transform(), Vec3(0));
}

void Brush::DoAction() {
    ToolBase::DoAction();
    // Called every frame while brushing: a stroke under way plays out instead of restarting.
    if (ToolAnimator* a = animator.Get(); a && !a->IsPlaying()) {
        // Off and on again makes the animator capture its pose afresh. Enabling must precede Play,
        // which returns at once on a disabled animator.
        a->SetEnabled(false);
        a->SetEnabled(true);
        a->Play("anim");
    }
}

void Brush::PlayEffect() { Restart(dustEffect.Get()); }

void Brush::HideEffect() {
    if (GameObject* e = dustEffect.Get()) e->SetActive(false);
}

}  // namespace game
