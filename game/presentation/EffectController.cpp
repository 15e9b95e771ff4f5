/*
 * Loads one instance of each effect and replays it on request. Start walks the enum and fills
 * effectDic, which GetEffect reads for outside callers and for ShowFinishPartEffect. Success
 * instead plays whatever object successEffect refers to, which Start does not set. Both players
 * restart their object and schedule a named Invoke that hides it again.
 */
#include "game/presentation/EffectController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/base/ConstantVar.h"
#include "game/base/ResourcesTool.h"

namespace game {

using Path = ConstantVar::Path;

namespace {
// Deactivate and activate: emitters restart when their object is activated.
void Restart(engine::GameObject* go) {
    // Activating an effect that is still showing would change nothing, so it is switched off
    // first.
    go->SetActive(false);
    go->SetActive(true);
}
}  // namespace

const char* EffectController::PathOf(EffectType type) {
    switch (type) {
        case EffectType::removeDust: return Path::removeDustEffect;
        case EffectType::removeRust: return Path::removeRustEffect;
        case EffectType::polishing: return Path::polishingEffect;
        case EffectType::painter: return Path::paintingEffect;
        case EffectType::screw: return Path::screwEffect;
        case EffectType::refrigeratorSuccess: return Path::refrigeratorSuccessEffect;
        case EffectType::airConditionerSuccess: return Path::airConditionerSuccessEffect;
        case EffectType::mircowaveOvenSuccess: return Path::microwaveOvenSuccessEffect;
        case EffectType::audioSuccess: return Path::audioSuccessEffect;
        case EffectType::televisionSuccess: return Path::televisionSuccessEffect;
        case EffectType::washingMachineSuccess: return Path::washingMachineSuccessEffect;
        case EffectType::finishPart: return Path::finishPartEffect;
    }
    return "";
}

void EffectController::Start() {
    engine::Transform* root = effectRoot ? effectRoot->transform() : transform();
    // The index is cast straight to the enum, so the values must run from 0 without gaps and
    // kEffectCount must grow with them.
    for (int i = 0; i < kEffectCount; ++i) {
        auto type = static_cast<EffectType>(i);
        engine::GameObject* go = ResourcesTool::LoadItem(PathOf(type));
        if (!go) {
            engine::Log::Error("EffectController: effect \"{}\" could not be loaded", PathOf(type));
            // A failed load leaves no entry, so GetEffect returns null for that type while the
            // others still load.
            continue;
        }
        go->SetActive(false);
        go->transform()->SetParent(root);
        effectDic[type] = go;
    }
}

engine::GameObject* EffectController::GetEffect(EffectType type) const {
    auto it = effectDic.find(type);
    return it == effectDic.end() ? nullptr : it->second.Get();
}

void EffectController::Success() {
    engine::GameObject* go = successEffect.Get();
    if (!go) return;
    Restart(go);
    // Each call hides 5 s after itself; an earlier hide is left to fire.
    engine::Ref<engine::GameObject> ref(go);
    // The lambda keeps the object that was shown, so the hide still reaches it if successEffect
    // has been pointed elsewhere. Calls at 0 s and 3 s hide at 5 s and at 8 s.
    Invoke("HideSuccessEffect", kSuccessShowTime, [ref] {
        if (engine::GameObject* g = ref.Get()) g->SetActive(false);
    });
}

void EffectController::ShowFinishPartEffect(const engine::Vec3& pos, float scale, const engine::Vec3& eul) {
    engine::GameObject* go = GetEffect(EffectType::finishPart);
    if (!go) return;
    // Scale and pose are set before the restart, so the emitters begin at the new place.
    go->transform()->SetLocalScale(engine::Vec3(scale));
    go->transform()->SetPositionAndRotation(pos, engine::math::Euler(eul));
    Restart(go);
    // The one instance is shared, so an older hide must not cut a new show short: with calls at 0
    // s and 1.5 s, the hide due at 2 s is dropped and the effect stays until 3.5 s.
    CancelInvoke("HideFinishPartEffect");
    engine::Ref<engine::GameObject> ref(go);
    Invoke("HideFinishPartEffect", kFinishPartShowTime, [ref] {
        if (engine::GameObject* g = ref.Get()) g->SetActive(false);
    });
}

}  // namespace game
