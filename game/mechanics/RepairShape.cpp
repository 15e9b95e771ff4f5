/*
 * Maps drag distance to one shape value between 0 and 1, feeds it to the animator and accepts the
 * part when it is released close enough to the middle. Init sets the starting shape and the drag
 * scale, and OnStart puts one shared highlight material on the renderers, so a single colour or
 * fade change reaches them together. The blink runs while the part waits, a press stops it, and a
 * release either queues it again or completes the repair. Both ways of completing give the
 * original materials back before a delayed OnFinished.
 */
#include "game/mechanics/RepairShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tweens.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/SenseManager.h"
#include "game/progress/LevelController.h"

namespace game {

using engine::Color;
using engine::Vec3;
namespace tw = engine::tween;

void RepairShape::RegisterHighlightShader() {
    // The shader is registered under a fixed name, so the first broken part adds it and later ones
    // find it.
    if (engine::Shader::Find(kHighlightShader)) return;
    engine::ShaderDesc d;
    d.name = kHighlightShader;
    // The standard surface, pulled toward the highlight colour and glowing a little with it;
    // metal gives way to the colour so the tint reads on a shiny panel too.
    d.fragment = R"(
uniform vec4 _Color;
uniform float _Metallic;
uniform float _Glossiness;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform sampler2D _MetallicGlossMap;
uniform vec4 _MetallicGlossMap_ST;
uniform vec4 _FadeToColor;
uniform float _FadeValue;
void main() {
    vec4 albedo = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color * v_color;
    vec4 mg = texture(_MetallicGlossMap, v_uv * _MetallicGlossMap_ST.xy + _MetallicGlossMap_ST.zw);
    float k = clamp(_FadeValue, 0.0, 1.0);
    vec3 base = mix(albedo.rgb, _FadeToColor.rgb, 0.6 * k);
    vec3 lit = rb_Lit(base, _Metallic * mg.r * (1.0 - 0.7 * k), _Glossiness * mg.a);
    fragColor = vec4(lit + _FadeToColor.rgb * 0.22 * k, albedo.a);
}
)";
    d.colors = {{"_Color", Color::White()}, {"_FadeToColor", kNormalColor}};
    // A _FadeValue of 0 leaves the plain lit surface. At 1 the base is 60 % highlight colour,
    // metalness drops to 30 % and 0.22 of the colour is added as glow.
    d.floats = {{"_Metallic", 0.0f}, {"_Glossiness", 0.5f}, {"_FadeValue", 0.0f}};
    d.textures = {"_MainTex", "_MetallicGlossMap"};
    engine::Shader::Register(d);
}

Color RepairShape::Tint(float shape, const Color& normal, const Color& good) {
    // Written as a negated range so that a NaN also gets the normal colour.
    if (!(shape > 0.3f && shape <= 0.7f)) return normal;
    const float s = (shape - 0.3f) / 0.4f;
    // A triangle with its peak in the middle: shape 0.4 gives s = 0.25 and half green, 0.5 gives
    // full green, 0.6 half again, and 0.7 is back to normal.
    return Color::Lerp(normal, good, s <= 0.5f ? 2 * s : 2 - 2 * s);
}

// True only if a panel exists, which is why callers use GuidePanel::Get() without a null check
// after it.
bool RepairShape::IsGuided() const { return isGuide && GuidePanel::Get(); }

void RepairShape::SetBlend(float v) {
    if (engine::anim::Animator* a = mAnimator.Get()) a->SetFloat(animaBlendPara, v);
}

void RepairShape::SetFade(float v) {
    // Does nothing before the start and after ReleaseHighlight, so StopDoBlinkColor can be called
    // at either time.
    if (highlight_) highlight_->SetFloat(shaderFadeValueAttName, v);
}

void RepairShape::Init() {
    Part::Init();
    isPointDown = false;
    isFinished = false;
    isPlayBlink = false;
    shapePara = lastShapePara = 0;
    if (!mAnimator) engine::Log::Error("RepairShape '{}': no shape animator", Name());
    if (!LevelController::IsBroken(partType)) {
        SetBlend(kRightShape);
        return;
    }
    SetBlend(0);
    RegisterHighlightShader();
    isInOutGuideSign = 0;
    const engine::World* w = gameObject()->GetWorld();
    // Pixels of drag for the whole range 0 to 1, scaled by screen height. The default 500 becomes
    // 1000 on a 2560 high screen, so going from dented to right takes 500 pixels there.
    moveOffset_ = totalMoveOffset * (static_cast<float>(w->screenHeight) / 1280.0f);
    // OnDrag divides by this value, so zero, negative and NaN are replaced.
    if (!(moveOffset_ > 0)) {
        engine::Log::Error("RepairShape '{}': totalMoveOffset {} must be above 0; 500 used", Name(), totalMoveOffset);
        moveOffset_ = 500 * (static_cast<float>(w->screenHeight) / 1280.0f);
    }
}

// Cancels a pending finish and, through StopDoBlinkColor, the blink and its queued restart. The
// shape reached so far is not touched here.
void RepairShape::ResetPhase() {
    Part::ResetPhase();
    CancelInvoke("OnFinished");
    StopDoBlinkColor();
    isPointDown = false;
}

void RepairShape::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    normalColor = blinkColor = kNormalColor;
    goodColor = kGoodColor;
    engine::MeshRenderer* r = renderer.Get();
    // Taken only while no highlight is worn; on a second start the highlight itself would
    // otherwise be saved as the original.
    if (r && !highlight_) {
        oriMaterial = r->SharedMaterial();
        highlight_ = oriMaterial ? oriMaterial->Clone() : std::make_shared<engine::Material>();
        highlight_->SetShader(kHighlightShader);
        if (metallicTex) highlight_->SetTexture("_MetallicGlossMap", metallicTex);
        r->SetSharedMaterial(highlight_);
        extraOriMaterials_.clear();
        for (auto& e : extraRenderers) {
            engine::MeshRenderer* er = e.Get();
            // A missing renderer still gets a null entry, because ReleaseHighlight matches the two
            // lists by index.
            extraOriMaterials_.push_back(er ? er->SharedMaterial() : nullptr);
            if (er) er->SetSharedMaterial(highlight_);
        }
    }
    if (highlight_) {
        highlight_->SetColor(shaderFadeColorAttName, blinkColor);
        SetFade(1);
    }
    DoBlinkColor();
    if (IsGuided()) {
        ShowGuide(true);
        // Remembers which arrow is showing: -1 for up, 1 for down, 0 for none. OnDrag compares
        // against it.
        isInOutGuideSign = -1;
    }
}

void RepairShape::DoBlinkColor() {
    // isPlayBlink keeps a second call from restarting a running pulse; the other checks make a
    // late queued call harmless once the part is done or the highlight is gone.
    if (isPlayBlink || isFinished || IsFinish() || !highlight_) return;
    isPlayBlink = true;
    blinkTween.Kill();
    // Fades from the current value, normally 1, down to 0 and back without end, so a full pulse
    // takes 1.5 seconds.
    blinkTween = tw::To([this] { return highlight_ ? highlight_->GetFloat(shaderFadeValueAttName) : 0.0f; },
                        [this](float v) { SetFade(v); }, 0.0f, kBlinkTime)
                     .SetTarget(this)
                     .SetEase(tw::Ease::InOutSine)
                     .SetLoops(-1, tw::LoopType::Yoyo);
}

void RepairShape::StopDoBlinkColor() {
    isPlayBlink = false;
    CancelInvoke("DoBlinkColor");
    blinkTween.Kill();
    // Leaves the highlight at full strength, so the tint set while dragging is fully visible.
    SetFade(1);
}

void RepairShape::ShowGuide(bool downToUp) {
    GuidePanel* g = GuidePanel::Get();
    if (!g) return;
    // Removes the arrow of the other direction before the new one is placed. The new one spans 0.6
    // units around the part.
    g->HideGuide(GuidePanel::GuideType::Arrow);
    const Vec3 p = (renderer ? renderer->transform()->Position() : transform()->Position()) + dragGuideOffset;
    const Vec3 up(0, 0.3f, 0);
    if (downToUp) g->ShowGuide(GuidePanel::GuideType::Arrow, p - up, p + up, false);
    else g->ShowGuide(GuidePanel::GuideType::Arrow, p + up, p - up, false);
}

void RepairShape::OnPointDown(const Vec3& pos) {
    if (isFinished || !isStartSuccess) return;
    Part::OnPointDown(pos);
    isPointDown = true;
    StopDoBlinkColor();
}

void RepairShape::OnDrag(const Vec3& pos) {
    if (!isPointDown) return;
    const Vec3 d = pos - startMousePos;
    // The offset is the whole distance since the press, added to the shape left by the last drag.
    // From 0 with both signs -1 and moveOffset_ 500, a drag of {-100, -150} gives 250 / 500 = 0.5.
    // Overshoot past either end is clamped but must be dragged back before the shape moves again.
    shapePara = engine::math::Clamp01(lastShapePara + (d.y * upDownSign + d.x * leftRightSign) / moveOffset_);
    SetBlend(shapePara);
    const Color tint = Tint(shapePara, normalColor, goodColor);
    if (IsGuided()) {
        if (std::abs(shapePara - kRightShape) < kTolerance) {
            isInOutGuideSign = 0;
            GuidePanel::Get()->HideGuide(GuidePanel::GuideType::Arrow);
        } else if (isInOutGuideSign <= 0 && shapePara > kRightShape) {
            // The arrow changes only when the shape crosses to the other side or leaves the
            // tolerance, not on every drag event.
            isInOutGuideSign = 1;
            ShowGuide(false);
        } else if (isInOutGuideSign >= 0 && shapePara < kRightShape) {
            isInOutGuideSign = -1;
            ShowGuide(true);
        }
    }
    if (highlight_) highlight_->SetColor(shaderFadeColorAttName, tint);
}

void RepairShape::OnPointUp(const Vec3& pos) {
    if (!isPointDown) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    lastShapePara = shapePara;
    if (std::abs(shapePara - kRightShape) < kTolerance) {
        isPlayBlink = false;
        isFinished = true;
        StopDoBlinkColor();
        ReleaseHighlight();
        // Snaps to the exact value, so a release at 0.47 still ends at 0.5.
        shapePara = lastShapePara = kRightShape;
        SetBlend(kRightShape);
        if (IsGuided()) GuidePanel::Get()->HideGuide(GuidePanel::GuideType::Arrow);
        if (EffectController* fx = EffectController::InstanceOrNull()) {
            const Vec3 at = (renderer ? renderer->transform()->Position() : transform()->Position()) + finishPartEffectOffset;
            fx->ShowFinishPartEffect(at, finishPartEffectScale, finishPartEffectEul);
        }
        if (SenseManager* s = SenseManager::InstanceOrNull()) {
            s->PlaySound(SenseManager::SoundType::FixedShape);
            s->Vibrate();
        }
        Invoke("OnFinished", kFinishDelay, [this] { OnFinished(); });
    }
    // Also queued after a repair, where DoBlinkColor returns at once because isFinished is set.
    Invoke("DoBlinkColor", kBlinkRestartDelay, [this] { DoBlinkColor(); });
}

void RepairShape::TestPassPart() {
    Part::TestPassPart();
    if (isFinished) return;
    isPlayBlink = false;
    isFinished = true;
    // Ends a drag in progress, so its release cannot queue a second OnFinished.
    isPointDown = false;
    StopDoBlinkColor();
    ReleaseHighlight();
    shapePara = lastShapePara = kRightShape;
    SetBlend(kRightShape);
    if (IsGuided()) GuidePanel::Get()->HideGuide(GuidePanel::GuideType::Arrow);
    Invoke("OnFinished", kFinishDelay, [this] { OnFinished(); });
}

void RepairShape::ReleaseHighlight() {
    blinkTween.Kill();
    if (!highlight_) return;
    // A renderer gets its original back only if it still wears the highlight; a material set by
    // other code meanwhile is kept.
    if (engine::MeshRenderer* r = renderer.Get(); r && r->SharedMaterial() == highlight_) r->SetSharedMaterial(oriMaterial);
    for (size_t i = 0; i < extraRenderers.size() && i < extraOriMaterials_.size(); ++i)
        if (engine::MeshRenderer* er = extraRenderers[i].Get(); er && er->SharedMaterial() == highlight_)
            er->SetSharedMaterial(extraOriMaterials_[i]);
    extraOriMaterials_.clear();
    // Released last, since the comparisons above need the pointer. A null highlight_ also lets a
    // later OnStart build a new copy.
    highlight_.reset();
}

void RepairShape::OnDestroy() {
    // Kills the endless tween, whose callbacks hold this, before the object goes away.
    ReleaseHighlight();
    Part::OnDestroy();
}

}  // namespace game
