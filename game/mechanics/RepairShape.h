#pragma once
// A dented part bent back by dragging. Its shape is the animator's "Blend":
// 0 dented, 0.5 right, 1 bulged the other way. While it waits it pulses with
// a highlight; while dragged it turns from grey to green as the shape comes
// right. Let go within 0.05 of right and it is repaired; elsewhere the shape
// stays and the next drag goes on from there. No tool.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/appliance/Part.h"

namespace game {

class RepairShape : public engine::ComponentOf<RepairShape, Part> {
public:
    static constexpr const char* animaBlendPara = "Blend";
    static constexpr const char* kHighlightShader = "MyShader/Standard";
    static constexpr float kRightShape = 0.5f;
    static constexpr float kTolerance = 0.05f;
    static constexpr float kBlinkTime = 0.75f;
    static constexpr float kBlinkRestartDelay = 1.0f;
    static constexpr float kFinishDelay = 0.75f;
    static constexpr engine::Color kNormalColor{0.58431375f, 0.58431375f, 0.58431375f, 1};
    static constexpr engine::Color kGoodColor{0.4509804f, 0.8509804f, 0.4509804f, 1};

    RepairShape() = default;

    engine::Ref<engine::anim::Animator> mAnimator;
    engine::Ref<engine::MeshRenderer> renderer;
    // Further pieces of the same panel that light up with it (a dent made of several tiles).
    std::vector<engine::Ref<engine::MeshRenderer>> extraRenderers;
    float leftRightSign = -1;
    float upDownSign = -1;
    bool isPointDown = false;
    float totalMoveOffset = 500;
    engine::Color normalColor = kNormalColor;
    engine::Color goodColor = kGoodColor;
    float shapePara = 0;
    float lastShapePara = 0;
    engine::Color blinkColor = kNormalColor;
    engine::tween::Tween blinkTween;
    bool isPlayBlink = false;
    bool isFinished = false;
    std::string shaderFadeColorAttName = "_FadeToColor";
    std::string shaderFadeValueAttName = "_FadeValue";
    std::shared_ptr<engine::Material> oriMaterial;
    engine::Vec3 dragGuideOffset{-0.2f, 0, 0};
    float isInOutGuideSign = 0;
    std::shared_ptr<engine::Texture> metallicTex;
    engine::Vec3 finishPartEffectOffset{-0.3f, 0, 0};
    engine::Vec3 finishPartEffectEul{0, 90, 0};
    float finishPartEffectScale = 0.6f;

    void Init() override;
    void OnStart() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void TestPassPart() override;
    void ResetPhase() override;

    void DoBlinkColor();
    void StopDoBlinkColor();
    void ShowGuide(bool downToUp);

    // The tint of a shape value: grey, warming to full green at exactly 0.5 within (0.3, 0.7].
    static engine::Color Tint(float shape, const engine::Color& normal, const engine::Color& good);
    // The material the part wears while it waits and is worked (none before the start and once repaired).
    engine::Material* HighlightMaterial() const { return highlight_.get(); }
    float MoveOffset() const { return moveOffset_; }

    static void DeclareFields(engine::reflect::RecordBuilder<RepairShape>& b) {
        b.Base<Part>()
            .Field("mAnimator", &RepairShape::mAnimator)
            .Field("renderer", &RepairShape::renderer)
            .Field("extraRenderers", &RepairShape::extraRenderers)
            .Field("leftRightSign", &RepairShape::leftRightSign)
            .Field("upDownSign", &RepairShape::upDownSign)
            .Field("totalMoveOffset", &RepairShape::totalMoveOffset)
            .Field("dragGuideOffset", &RepairShape::dragGuideOffset)
            .Field("metallicTex", &RepairShape::metallicTex)
            .Field("finishPartEffectOffset", &RepairShape::finishPartEffectOffset)
            .Field("finishPartEffectEul", &RepairShape::finishPartEffectEul)
            .Field("finishPartEffectScale", &RepairShape::finishPartEffectScale);
    }

    // The lit highlight shader: the surface mixed toward "_FadeToColor" by "_FadeValue".
    static void RegisterHighlightShader();

protected:
    void OnDestroy() override;

private:
    void SetBlend(float v);
    void SetFade(float v);
    // Gives every renderer its own material back and lets the highlight copy go.
    void ReleaseHighlight();
    bool IsGuided() const;
    std::shared_ptr<engine::Material> highlight_;
    std::vector<std::shared_ptr<engine::Material>> extraOriMaterials_;
    float moveOffset_ = 500;
};

}  // namespace game
