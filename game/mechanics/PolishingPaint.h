#pragma once
// A worn piece restored in two steps, each a part of its own: polished, then
// painted. The polisher turns what it passes over into the polish colour and
// restores the metallic map there; the spray gun covers a canvas with the
// colour chosen on the HUD. Both stamp through the shared surface stamping, so
// coverage is a running count of distinct texels: 85 % brings the done button,
// 95 % finishes. While the finger is down the appliance turns about its
// vertical axis, faster the farther the finger is from the reference point.
// A developer switch lets a drag on the banner strip turn it while painting.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Part.h"
#include "game/mechanics/SurfaceStamp.h"

namespace engine {
class Camera;
}

namespace game {

class ToolBase;
class Polisher;
class SprayGun;

// The polish rule: a texel inside the disc takes the polish colour and counts;
// a texel in the ring takes the polish colour scaled by w8 / 256 (black at the outer edge).
struct PolishStampRule {
    engine::Color32 polish{255, 255, 255, 255};
    bool operator()(engine::Color32& p) const {
        if (p == polish) return false;
        p = polish;
        return true;
    }
    bool operator()(engine::Color32& p, int w8) const {
        if (p == polish || p.a == 0) return false;
        const engine::Color32 q = Blend32({0, 0, 0, polish.a}, polish, w8);
        if (q == p) return false;
        p = q;
        return true;
    }
};

// The paint rule: a texel inside the disc takes the colour and counts; a texel
// in the ring blends toward it by w = w8 / 256 only when 1 - w is below its alpha,
// and keeps 1 - w as alpha, so a weaker ring never blends a texel again.
struct PaintStampRule {
    engine::Color32 paint{255, 255, 255, 255};
    bool operator()(engine::Color32& p) const {
        if (p == paint) return false;
        p = paint;
        return true;
    }
    bool operator()(engine::Color32& p, int w8) const {
        if (p == paint) return false;
        const float w = static_cast<float>(w8) / 256.0f;
        const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(1.0f - w, 0.0f, 1.0f) * 255.0f));
        if (alpha >= p.a) return false;
        engine::Color32 q = Blend32(p, paint, w8);
        q.a = alpha;
        p = q;
        return true;
    }
};

class PolishingPaint : public engine::ComponentOf<PolishingPaint, Part>, public PaintPart {
public:
    enum class state { polishing = 0, SelectColor = 1, paint = 2 };
    // One drag-to-turn sample: the degrees turned in one frame.
    struct SpeedClass {
        int frameCount = 0;
        float speed = 0;
        SpeedClass(int count, float s) : frameCount(count), speed(s) {}
    };
    static constexpr size_t kMaxSpeedSamples = 4;
    static constexpr float kDoneShare = 0.85f;
    static constexpr float kFinishShare = 0.95f;
    static constexpr float kPaintFinishDelay = 0.35f;
    static constexpr float kRayLength = 30.0f;
    static constexpr int kSpecialSize = 1024;
    static constexpr int kSpecialCount = 373414;

    PolishingPaint() = default;

    int polishingToolID = 6;
    int paintingToolID = 7;
    engine::Vec3 polisherPos{0}, polisherEul{0};
    float polisherToolScale = 1;
    engine::Vec3 painterPos{0}, painterEul{0};
    float painterToolScale = 1;
    std::vector<engine::Ref<engine::Collider>> itemColliderArr;
    std::vector<engine::Ref<engine::MeshRenderer>> itemRendererArr;
    state currState = state::polishing;
    engine::Color polishColor{1, 1, 1, 1};
    engine::Color paintColor{1, 1, 1, 1};
    std::shared_ptr<engine::Texture> normalTexture;
    bool isPointDown = false;
    bool isFirstPointDown = false;
    engine::Vec3 lastMousePos{0};
    engine::Ref<ToolBase> currTool;
    // Reference point of the turning, in 720 x 1280 reference pixels.
    engine::Vec3 oriScreenPos{360, 640, 0};
    // Where the tool's screen point may go, in reference pixels.
    float screenPosMinX = 60, screenPosMaxX = 660, screenPosMinY = 300, screenPosMaxY = 1080;
    engine::Vec3 startScreenPos{0};
    engine::Vec3 startToolScreenPosition{0};
    float groupRotateSpeed = 0;
    engine::RaycastHit hitInfo;
    int layerMask = 1 << 10;
    int radius = 30;
    int rangeRadius = 3;
    engine::Quat targetQua{1, 0, 0, 0};
    int pointCount = 0;
    int polishCount = 0;
    int selectColorIndex = -1;
    float toolRotateSpeed = 10;
    int paintRadius = 20;
    int paintRangeRadius = 5;
    std::string metallicTexName = "_MetallicGlossMap";
    std::shared_ptr<engine::Texture> metallicTex;
    std::shared_ptr<engine::Texture> normalMetallicTex;
    engine::Quat groupOriRot{1, 0, 0, 0};
    state stateType = state::polishing;
    int paintTotalCount = 0;
    std::vector<float> radiusRadioArr;
    engine::Ref<Polisher> polisher;
    engine::Ref<SprayGun> sprayGun;
    std::vector<engine::Ref<engine::MeshRenderer>> sameMaterialItem;
    std::vector<int> sameMaterialItemIndexList;
    engine::Ref<PolishingPaint> polishingItem;
    float paintEulXMin = -17.5f, paintEulXMax = -50;
    float paintEulYMin = -20, paintEulYMax = -85;
    float paintEulZMin = -25, paintEulZMax = 25;
    float rotateSpeedData = 0.25f;
    bool isMulPaintColor = false;
    // Developer switch isPaintSpecial: where painting is not allowed (alpha >= 1).
    std::shared_ptr<engine::Texture> paintMask;
    // Developer switch isPaintDragRotate: the painted piece turns by dragging on the banner strip.
    float startPosX = 0, currentAngleSpeed = 0, currentAngle = 0;
    std::vector<SpeedClass> speedDataList;
    bool isInitRotate = false;
    float rotateSpeed = 200;

    // Drag-to-turn handlers, bound to the banner strip while painting (screen pixels).
    void OnPointDownBanner(const engine::Vec3& pos);
    void OnDragBanner(const engine::Vec3& pos);
    void OnPointUpBanner(const engine::Vec3& pos);
    bool IsDragRotating() const { return dragRotate_; }

    void Init() override;
    void OnStart() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnUpdate() override;
    void OnDestroy() override;
    void TestPassPart() override;
    void ResetPhase() override;

    // The HUD's colour face and done button.
    void SelectColor(int index) override;
    void ClickDoneBtn() override;

    // One stamp where a tool ray met the piece.
    void PolishPoint(const engine::RaycastHit& hit);
    void PaintPoint(const engine::RaycastHit& hit);
    void FinishPolish();
    void FinishPaint();

    // Share of the target covered so far (1 with no target).
    float Coverage() const;
    bool IsPolishing() const { return stateType == state::polishing; }
    // The working textures of renderer i (shared ones are the same objects).
    const StampCanvas* MainCanvas(size_t i) const;
    const StampCanvas* MetalCanvas(size_t i) const;
    // The reference point and the tool rectangle on this screen.
    engine::Vec3 OriScreen() const { return oriScreen_; }
    engine::Vec2 MinScreen() const { return minScreen_; }
    engine::Vec2 MaxScreen() const { return maxScreen_; }

    static void DeclareFields(engine::reflect::RecordBuilder<PolishingPaint>& b);

private:
    struct Piece {
        std::shared_ptr<StampCanvas> main;   // rusty copy (polishing) or canvas (painting)
        std::shared_ptr<StampCanvas> metal;  // metallic copy (polishing)
        std::shared_ptr<engine::Texture> polish;  // clean polish texture kept for the finish
    };
    // For each renderer, the renderer whose textures it uses: the first of its
    // sharing group in renderer order, whichever entry of the group that is.
    std::vector<int> ShareOwners();
    void PreparePolishing();
    void PreparePaintCanvases();
    // The canvases a painting part takes over from its polishing part at the start.
    void TakeCanvases();
    int PieceOf(const engine::Collider* c) const;
    engine::Material* MaterialOf(const engine::Ref<engine::MeshRenderer>& r) const;
    float RatioOf(int i) const;
    // 85 % asks for the done button on every stamp, 95 % finishes.
    void CheckCoverage();
    void StopToolEffects();
    void HideTool(int id);
    void MoveToolTo(const engine::Vec3& screen, engine::Camera* scene, engine::Camera* front);
    void BindBanner();
    void UnbindBanner();
    float BannerX(const engine::Vec3& pos) const;

    std::vector<Piece> pieces_;
    engine::Vec3 oriScreen_{360, 640, 0};
    engine::Vec2 minScreen_{60, 300}, maxScreen_{660, 1080};
    int stampRadius_ = 20;  // the painting radius after the developer's brush switch
    bool finished_ = false;
    bool dragRotate_ = false;  // the banner handlers are bound
    engine::Color32 polish32_{255, 255, 255, 255};
    engine::Color32 paint32_{255, 255, 255, 255};
};

}  // namespace game

RB_ENUM_NAMES(game::PolishingPaint::state, {"polishing", game::PolishingPaint::state::polishing},
              {"SelectColor", game::PolishingPaint::state::SelectColor},
              {"paint", game::PolishingPaint::state::paint})
