#pragma once
// A protective film on a screen: the old film is peeled off by dragging up (the
// mesh curls away along a quadratic curve), a new one flies in already curled
// and is laid by dragging down, then the air bubbles under it are rubbed out.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Part.h"

namespace engine::anim {
class Animator;
}

namespace game {

// The film's curl: each vertex slides along the start-end axis of the mesh onto
// a quadratic curve through a middle point raised by a height. The per-vertex
// terms depend on the unbent mesh only, so they are computed once and a frame
// costs a few multiply-adds per vertex.
class FilmBend {
public:
    // Per-vertex terms of source across the axis start-end (mesh space).
    void Prepare(const engine::Mesh& source, const engine::Vec3& start, const engine::Vec3& end);
    bool PreparedFor(const engine::Mesh* source, const engine::Vec3& start, const engine::Vec3& end) const;
    // The bent positions at progress (0 flat .. 1 curled) into out (resized to the vertex count).
    void Bend(float progress, float middleRadio, float height, float targetDistanceRate,
              std::vector<engine::Vec3>& out) const;
    // The same straight from the formula, every term per vertex per call: the reference the
    // prepared form is measured and checked against.
    static void BendDirect(const std::vector<engine::Vec3>& source, const engine::Vec3& start,
                           const engine::Vec3& end, float progress, float middleRadio, float height,
                           float targetDistanceRate, std::vector<engine::Vec3>& out);
    // lerp(lerp(a, b, t), lerp(b, c, t), t) with t clamped to [0, 1].
    static engine::Vec3 GetCurvePos(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, float t);

private:
    const engine::Mesh* source_ = nullptr;
    uint64_t sourceVersion_ = 0;
    engine::Vec3 start_{0}, end_{0};
    std::vector<engine::Vec3> offset_;   // the vertex's offset across the axis
    std::vector<engine::Vec3> weights_;  // the curve's three weights at the vertex's place along it
};

class Film : public engine::ComponentOf<Film, Part> {
public:
    enum class state { bad = 0, trans = 1, good = 2, bubbles = 3 };

    static constexpr float kSoundStartDelta = 0.01f;
    static constexpr float kSoundStopDelta = 0.005f;
    static constexpr float kSoundStopDelay = 0.15f;
    static constexpr float kBubbleShrinkRate = 1.5f;   // local scale per second under the finger
    static constexpr float kBubblePushSpeed = 0.065f;  // world units per second away from the finger
    static constexpr float kBubbleGoneScale = 0.4f;

    struct Bubble {
        float progress = 0;  // visible while the lay-down progress is at or below this
        engine::Ref<engine::GameObject> bubble;
        bool isFinish = false;
        engine::Vec3 screenPos{0};
        float screenPosZ = 0;
        static void DeclareFields(engine::reflect::RecordBuilder<Bubble>& b) {
            b.Field("progress", &Bubble::progress).Field("bubble", &Bubble::bubble);
        }
    };

    Film() = default;

    engine::Ref<engine::MeshFilter> meshFilterGood, meshFilterBad;
    engine::Vec3 startLocalPos{0, 0, 5};
    engine::Vec3 endLocalPos{0, 0, -5};
    float endWarapMiddleRadio = 0.5f;
    float endMiddlePointHeight = -10;
    engine::Vec3 endEuler{-90, 0, 0};
    engine::Vec3 endScale{1, 1, 0.4f};
    float currWarpProgress = 0;
    float endWarpProgress = 0;
    std::shared_ptr<engine::Mesh> sharedMeshGood, sharedMeshBad;
    engine::Ref<engine::GameObject> goodFilm, badFilm;
    bool isPointDown = false;
    float dragMaxOffset = 500;
    state currState = state::bad;
    engine::Ref<engine::MeshFilter> currMeshFilter;
    std::shared_ptr<engine::Mesh> currSharedMesh;
    engine::Vec3 moveAwayPos{0, 0, 0};
    engine::Vec3 oriPos{0, 0, 0};
    std::vector<Bubble> bubbles;
    std::vector<Bubble> bubbles0, bubbles1, bubbles2;
    int finishedBubbles = 0;
    engine::Vec3 lastMousePos{0};
    float screenPosDis = 50;
    engine::Quat oriRot{1, 0, 0, 0};
    float targetDistanceRate = 0.5f;
    float filmMoveDura = 1;
    engine::Ref<engine::anim::Animator> goodMeshAnimator, badMeshAnimator;
    bool isUseAnimator = false;
    engine::Vec3 guideStartOffset{0.445f, 0, -0.257f};
    engine::Vec3 guideEndOffset{-0.445f, 0, 0.257f};
    bool isPlaySound = false;
    float lastProgress = 0;
    bool isVibrate = false;

    void Init() override;
    void OnStart() override;
    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnFinished() override;
    void TestPassPart() override;
    void ResetPhase() override;

    // Bends the current mesh at currWarpProgress; rewrites it only when the bend changed.
    void WarpMesh(float middleRadio, float height);
    // How many times the current mesh was rewritten (a drag that does not move the film writes nothing).
    int MeshWrites() const { return meshWrites_; }
    // The reach and full-drag distances as scaled to this screen at set-up.
    float DragMaxOffset() const { return dragMax_; }
    float ScreenPosDis() const { return rubReach_; }

    static void DeclareFields(engine::reflect::RecordBuilder<Film>& b);

private:
    void DragFilm(const engine::Vec3& pos);
    void RubBubbles(const engine::Vec3& pos);
    void StartFilmSound();
    void StopFilmSoundLater();
    void StopFilmSound();
    void StopVibration();
    void EndFlyIn();
    void EnterBubbles();
    engine::Vec3 FilmPosition() const;

    float dragMax_ = 500;
    engine::Vec3 lastDrag_{0};  // the touch of the latest drag event
    float rubReach_ = 50;
    FilmBend bend_;
    std::vector<engine::Vec3> bent_;
    const engine::MeshFilter* bentFilter_ = nullptr;
    float bentProgress_ = -1, bentRadio_ = 0, bentHeight_ = 0;
    int meshWrites_ = 0;
};

}  // namespace game

RB_ENUM_NAMES(game::Film::state, {"bad", game::Film::state::bad}, {"trans", game::Film::state::trans},
              {"good", game::Film::state::good}, {"bubbles", game::Film::state::bubbles})
