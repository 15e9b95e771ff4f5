/*
 * Declares tools that hold their scene objects through Ref handles and fill them in Init, so an
 * empty handle is a normal state that the methods test for. The boolean flags record which effect
 * or action is running and turn repeated calls into no-ops. Only the tuning values and names
 * registered in DeclareFields are exposed to reflection; the rest is runtime state.
 */
#pragma once
// The hand-held surface tools: polisher, spray gun, rust remover and brush.
// Each borrows its particle effect from the effect pool, keeps it parented to
// itself between uses, and adds vibration while it works.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/tools/ToolBase.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class ToolAnimator;

class Polisher : public engine::ComponentOf<Polisher, ToolBase> {
public:
    static constexpr const char* kPadName = "paoGuangPan";
    // Distance the effect sits from the tool's origin along its local negative z axis.
    static constexpr float kEffectBack = 0.19f;

    engine::Ref<engine::GameObject> rotateItem;  // the pad
    float maxRotateSpeed = 1080;
    float currRotateSpeed = 0;
    float targetRotateSpeed = 0;
    // Seconds a speed change takes, whatever the speed it starts from.
    float fadeTime = 0.35f;
    bool isDoAction = false;
    engine::Ref<engine::GameObject> effect;
    bool isPlayEffect = false;
    // Taken from the effect's first child, or from the effect itself when that child has no
    // emitter.
    engine::Ref<engine::anim::ParticleSystem> effectPs;

    Polisher() = default;

    void Init() override;
    void DoAction() override;
    void StopAction() override;
    void PlayEffect();
    void StopEffect();

    static void DeclareFields(engine::reflect::RecordBuilder<Polisher>& b) {
        b.Base<ToolBase>()
            .Field("maxRotateSpeed", &Polisher::maxRotateSpeed)
            .Field("fadeTime", &Polisher::fadeTime);
    }

protected:
    void Update() override;
};

class SprayGun : public engine::ComponentOf<SprayGun, ToolBase> {
public:
    std::string tankName = "Tank";  // child of the worn skin whose material is the paint tank
    // Belongs to the tank's renderer and is not deleted here. When it is null, SetColor tints the
    // particles only.
    engine::Material* mat = nullptr;
    bool isActive = false;
    // The last entry doubles as the hit emitter.
    std::vector<engine::Ref<engine::anim::ParticleSystem>> psArr;
    engine::Ref<engine::GameObject> effect;
    // Also true while the whole spray runs, because that includes the hit emitter.
    bool isPlayHitEffect = false;

    SprayGun() = default;

    void Init() override;
    void SetColor(int index);
    void PlayEffect();
    void StopEffect();
    void PlayHitEffect();
    void StopHitEffect();
    void SetPsPos(const engine::Vec3& pos);

    static void DeclareFields(engine::reflect::RecordBuilder<SprayGun>& b) {
        b.Base<ToolBase>().Field("tankName", &SprayGun::tankName);
    }
};

class RustRemover : public engine::ComponentOf<RustRemover, ToolBase> {
public:
    // Seconds between StopAction and HideEffect; a DoAction in between cancels the hide.
    static constexpr float kHideDelay = 0.3f;

    engine::Ref<engine::GameObject> effect;
    bool isActive = false;

    void Init() override;
    void DoAction() override;
    void StopAction() override;
    void HideEffect();

    static void DeclareFields(engine::reflect::RecordBuilder<RustRemover>& b) { b.Base<ToolBase>(); }
};

class Brush : public engine::ComponentOf<Brush, ToolBase> {
public:
    engine::Ref<ToolAnimator> animator;
    engine::Ref<engine::GameObject> dustEffect;  // editor, else the pool's dust puff

    Brush() = default;

    void Init() override;
    void DoAction() override;
    void PlayEffect();
    void HideEffect();

    static void DeclareFields(engine::reflect::RecordBuilder<Brush>& b) {
        b.Base<ToolBase>().Field("dustEffect", &Brush::dustEffect);
    }
};

}  // namespace game
