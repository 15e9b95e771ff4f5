#pragma once
// The main camera's controller: part poses, the success move, the switches
// between the game view and the swingable scene view, and the upgrade look-at.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Geometry.h"
#include "engine/tween/Ease.h"
#include "game/base/Commond.h"
#include "game/base/MSingleton.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class MainCamera : public MSingleton<MainCamera>, public Commond {
public:
    enum class State { game = 0, scene = 1, partOfScene = 2 };
    using Callback = std::function<void()>;

    // Pose checks allow this much: a rotation read back from a quaternion
    // differs from the authored angles (330 against -30, rounding).
    static constexpr float kPositionTolerance = 1e-3f;
    static constexpr float kAngleTolerance = 0.5f;  // degrees
    static bool IsAtPose(const engine::Transform* t, const engine::Vec3& pos, const engine::Vec3& eul);
    // The game camera, and the one that draws lifted items (the game camera
    // when there is no front camera); null without a main camera.
    static engine::Camera* SceneCamera();
    static engine::Camera* ItemCamera();

    // The game view of a whole appliance: looking down a little at its middle from
    // just far enough back that it fills the middle band of the screen, under
    // the HUD's icon row and over its bottom row and the success screen's buttons,
    // on every phone shape the field-of-view fitting keeps.
    struct Pose {
        engine::Vec3 position{0, 0, 0};
        engine::Vec3 eulerAngles{0, 0, 0};
    };
    static constexpr float kGameViewPitch = 12.0f;  // degrees down
    // The band of the reference portrait screen the appliance may fill (fractions, bottom-left origin).
    static constexpr float kGameViewBottom = 0.33f, kGameViewTop = 0.72f;
    static constexpr float kGameViewSide = 0.1f;
    static Pose GameViewPose(const engine::Bounds& model, float fieldOfView);
    // Makes pose the game-view and success pose (an appliance framed by its size); in the game
    // view the camera goes there at once, as the appliance it framed is gone.
    void SetGameViewPose(const Pose& pose);

    MainCamera() = default;
    ~MainCamera() override;

    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Camera> frontCamera;
    engine::Vec3 successCameraPos{0, 0, 0};
    engine::Vec3 successCameraEul{0, 0, 0};
    engine::Vec3 sceneCameraPos{0, 0, 0};
    engine::Vec3 sceneCameraEul{0, 0, 0};
    float minRotOffsetX = -3;
    float maxRotOffsetX = 10;
    float minRotOffsetY = 124.7f;
    float maxRotOffsetY = 145.2f;
    engine::Vec3 startMousePosition{0, 0, 0};
    engine::Vec3 startCameraEul{0, 0, 0};
    float sceneViewMoveSpeed = 1;
    float sceneViewMoveXSpeed = 0.1f;
    float sceneViewMoveYSpeed = 0.1f;
    engine::Vec3 targetEul{0, 0, 0};
    State currState = State::game;
    float defaultFieldOfView = 60;

    State CurrState() const { return currState; }
    // The transform that moves: the main camera's, or this object's without one.
    engine::Transform* CameraTransform() const;
    bool IsAt(const engine::Vec3& pos, const engine::Vec3& eul) const { return IsAtPose(CameraTransform(), pos, eul); }

    void MoveTo(const engine::Vec3& position, const engine::Vec3& eulerAngle, Callback callBack, float duration,
                engine::tween::Ease ease);
    void RotateToEul(const engine::Vec3& target, Callback onLookedAt, Callback onFinished, float duration,
                     engine::tween::Ease ease);
    void MoveToPos(const engine::Vec3& target, float duration, engine::tween::Ease ease);
    void Success(Callback onFinish);
    void ChangeToSceneView(Callback onFinish);
    void ChangeToSceneViewImmediately();
    void ChangeToGameView(Callback onFinish);
    void OpenSceneView();
    void CloseSceneView();

    void OnPointDown(const engine::Vec3& pos) override;
    void OnPointUp(const engine::Vec3& pos) override;
    void OnDrag(const engine::Vec3& pos) override;
    void OnUpdate() override;

    // The scene-view rotation: the authored one, its yaw at the swing's start
    // unless the workshop centres the view.
    engine::Vec3 SceneViewEul() const;
    // The same yaw, turned by whole turns to lie nearest the swing range.
    float SwingYaw(float yaw) const;
    bool IsSubscribed() const { return subscribed_; }

    static void DeclareFields(engine::reflect::RecordBuilder<MainCamera>& b);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void TweenFieldOfView(float to, float duration);
    bool subscribed_ = false;
};

}  // namespace game

RB_ENUM_NAMES(game::MainCamera::State, {"game", game::MainCamera::State::game},
              {"scene", game::MainCamera::State::scene}, {"partOfScene", game::MainCamera::State::partOfScene})
