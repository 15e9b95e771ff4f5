/*
 * Moves the scene camera between the game view, close to the model, and the scene view, where a
 * drag swings it round the room. The state decides who may turn the camera: in the scene state
 * OnUpdate eases it towards targetEul, which the pointer handlers write, while in partOfScene a
 * look-at tween owns it and the handlers return at once. ChangeToSceneView enters the scene state
 * only on landing, and ChangeToGameView leaves it before setting off, so easing and tween do not
 * fight. With isUpgradePackage set, the camera does not register as a listener and its field of
 * view changes with the view.
 */
#include "game/presentation/MainCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/base/CommondCenter.h"
#include "game/base/ConstantVar.h"
#include "game/base/DevSwitches.h"
#include "game/presentation/EnvironmentController.h"

namespace game {

using engine::Quat;
using engine::Ref;
using engine::Vec3;
namespace math = engine::math;
namespace tw = engine::tween;

namespace {
constexpr float kSuccessTime = 1.0f;
constexpr float kViewSwitchTime = 1.5f;
// Both look-at moves rest this long at the target before going back.
constexpr float kLookAtPause = 0.5f;
constexpr float kSwingOvershoot = 5.0f;  // degrees past the yaw range while dragging
}  // namespace

void MainCamera::DeclareFields(engine::reflect::RecordBuilder<MainCamera>& b) {
    b.Field("mCamera", &MainCamera::mCamera)
        .Field("frontCamera", &MainCamera::frontCamera)
        .Field("sceneCameraPos", &MainCamera::sceneCameraPos)
        .Field("sceneCameraEul", &MainCamera::sceneCameraEul)
        .Field("minRotOffsetX", &MainCamera::minRotOffsetX)
        .Field("maxRotOffsetX", &MainCamera::maxRotOffsetX)
        .Field("minRotOffsetY", &MainCamera::minRotOffsetY)
        .Field("maxRotOffsetY", &MainCamera::maxRotOffsetY)
        .Field("sceneViewMoveSpeed", &MainCamera::sceneViewMoveSpeed)
        .Field("sceneViewMoveXSpeed", &MainCamera::sceneViewMoveXSpeed)
        .Field("sceneViewMoveYSpeed", &MainCamera::sceneViewMoveYSpeed);
}

// Null both when the scene has no MainCamera and when its camera is gone, so callers must check.
engine::Camera* MainCamera::SceneCamera() {
    MainCamera* m = InstanceOrNull();
    return m ? m->mCamera.Get() : nullptr;
}

engine::Camera* MainCamera::ItemCamera() {
    MainCamera* m = InstanceOrNull();
    if (!m) return nullptr;
    // Without a front camera, items are drawn as seen by the scene camera.
    return m->frontCamera ? m->frontCamera.Get() : m->mCamera.Get();
}

// Rotations are compared as quaternions, so a yaw of 359 and one of -1 count as the same. A
// missing transform counts as already in place.
bool MainCamera::IsAtPose(const engine::Transform* t, const Vec3& pos, const Vec3& eul) {
    if (!t) return true;
    return glm::length(t->Position() - pos) <= kPositionTolerance &&
           math::Angle(t->Rotation(), math::Euler(eul)) <= kAngleTolerance;
}

MainCamera::~MainCamera() { Unsubscribe(); }

// Every move and kill goes through this transform, so they share one target. Without a camera the
// object's own transform is used.
engine::Transform* MainCamera::CameraTransform() const {
    if (engine::Camera* c = mCamera.Get()) return c->transform();
    return transform();
}

void MainCamera::Awake() {
    MSingleton<MainCamera>::Awake();
    if (!mCamera) mCamera = gameObject()->GetComponent<engine::Camera>();
    engine::Transform* t = CameraTransform();
    // The pose the camera wakes in is the game view until SetGameViewPose replaces it.
    successCameraPos = t->Position();
    successCameraEul = t->EulerAngles();
    currState = State::game;
    if (engine::Camera* c = mCamera.Get()) defaultFieldOfView = c->fieldOfView;
}

void MainCamera::OnDestroy() {
    Unsubscribe();
    // Tweens on the camera's transform must not outlive this object.
    tw::Kill(CameraTransform());
    MSingleton<MainCamera>::OnDestroy();
}

void MainCamera::MoveTo(const Vec3& position, const Vec3& eulerAngle, Callback callBack, float duration,
                        tw::Ease ease) {
    engine::Transform* t = CameraTransform();
    tw::DOMove(t, position, duration).SetEase(ease);
    auto rot = tw::DORotateQuaternion(t, math::Euler(eulerAngle), duration).SetEase(ease);
    // Position and rotation take the same time, so one completion stands for both. The state is
    // left alone.
    if (callBack) rot.OnComplete(std::move(callBack));
}

// Turns to the target, pauses and turns back; with a duration of 1 s the whole trip takes 2.5 s.
// The state is partOfScene throughout and becomes scene at the end, after onFinished has run.
void MainCamera::RotateToEul(const Vec3& target, Callback onLookedAt, Callback onFinished, float duration,
                             tw::Ease ease) {
    currState = State::partOfScene;
    engine::Transform* t = CameraTransform();
    Quat back = t->Rotation();
    Ref<MainCamera> self(this);
    tw::DORotateQuaternion(t, math::Euler(target), duration).SetEase(ease).OnComplete(
        [self, back, onLookedAt, onFinished, duration, ease] {
            if (onLookedAt) onLookedAt();
            MainCamera* cam = self.Get();
            if (!cam) return;
            tw::DORotateQuaternion(cam->CameraTransform(), back, duration)
                .SetEase(ease)
                .SetDelay(kLookAtPause)
                .OnComplete([self, onFinished] {
                    if (onFinished) onFinished();
                    if (MainCamera* c = self.Get()) c->currState = State::scene;
                });
        });
}

void MainCamera::MoveToPos(const Vec3& target, float duration, tw::Ease ease) {
    engine::Transform* t = CameraTransform();
    Vec3 back = t->Position();
    // The way back needs only the camera's object, so that is what the callback holds.
    Ref<engine::GameObject> cam(t->gameObject());
    tw::DOMove(t, target, duration).SetEase(ease).OnComplete([cam, back, duration, ease] {
        if (engine::GameObject* go = cam.Get())
            tw::DOMove(go->transform(), back, duration).SetEase(ease).SetDelay(kLookAtPause);
    });
}

// Finds the nearest camera position, at a fixed pitch and without yaw, from which the whole box
// fits the band of the screen kept for the model. Two nested bisections do it: place centres the
// box vertically for one distance, and the outer loop searches the distance.
MainCamera::Pose MainCamera::GameViewPose(const engine::Bounds& model, float fieldOfView) {
    // Solved in the reference portrait shape: taller phones widen the view round it, wider
    // ones add room at the sides.
    const float aspect = ConstantVar::Screen::Width / ConstantVar::Screen::Height;
    const float pitch = glm::radians(kGameViewPitch);
    // The clamp keeps the tangent finite and above zero, since the projection divides by it.
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 5.0f, 170.0f)) * 0.5f);
    const Vec3 forward(0, -std::sin(pitch), std::cos(pitch)), up(0, std::cos(pitch), std::sin(pitch));
    // Band edges as normalised device heights and half-width.
    const float bandLo = 2 * kGameViewBottom - 1, bandHi = 2 * kGameViewTop - 1, bandX = 1 - 2 * kGameViewSide;
    const Vec3 mn = model.Min(), mx = model.Max();
    // The projected vertical span and the widest sideways reach of the box from a camera at c.
    auto span = [&](const Vec3& c, float& lo, float& hi, float& side) {
        lo = 1e9f, hi = -1e9f, side = 0;
        for (int k = 0; k < 8; ++k) {
            // The three bits of k pick the corner: k = 5 takes the largest x, the smallest y and
            // the largest z.
            const Vec3 p((k & 1) ? mx.x : mn.x, (k & 2) ? mx.y : mn.y, (k & 4) ? mx.z : mn.z);
            const Vec3 d = p - c;
            // A corner level with or behind the camera would divide by zero or flip sign. The
            // floor makes it project hugely instead, so that distance fails the fit.
            const float z = std::max(glm::dot(d, forward), 1e-3f);
            const float y = glm::dot(d, up) / (z * tanHalf);
            lo = std::min(lo, y), hi = std::max(hi, y);
            side = std::max(side, std::abs(d.x) / (z * tanHalf * aspect));
        }
    };
    // At distance back from the middle, the camera raised or lowered along its up axis until
    // the box sits in the middle of the band (the mid height falls as the camera rises).
    auto place = [&](float back) {
        float lo, hi, side;
        float h0 = -back, h1 = back;
        for (int i = 0; i < 40; ++i) {
            const float h = 0.5f * (h0 + h1);
            span(model.center - forward * back + up * h, lo, hi, side);
            // A box sitting too high on the screen needs a higher camera, so the lower bound moves
            // up.
            if (0.5f * (lo + hi) > 0.5f * (bandLo + bandHi)) h0 = h;
            else h1 = h;
        }
        return model.center - forward * back + up * (0.5f * (h0 + h1));
    };
    auto fits = [&](const Vec3& c) {
        float lo, hi, side;
        span(c, lo, hi, side);
        // Only the height of the span is compared, because place has already centred it in the
        // band.
        return hi - lo <= bandHi - bandLo && side <= bandX;
    };
    // The nearest distance that fits, between touching the box and far away.
    const float size = std::max(glm::length(model.Size()), 0.01f);
    float near = size * 0.5f, far = size * 50.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (near + far);
        // The far end moves only to distances that fit, so it is the end to return. A box of size
        // 2 is searched from 1 to 100.
        if (fits(place(mid))) far = mid;
        else near = mid;
    }
    return Pose{place(far), Vec3(kGameViewPitch, 0, 0)};
}

// The new pose is stored in every state but applied at once only in the game view; elsewhere the
// next return picks it up.
void MainCamera::SetGameViewPose(const Pose& pose) {
    successCameraPos = pose.position;
    successCameraEul = pose.eulerAngles;
    if (currState != State::game) return;
    engine::Transform* t = CameraTransform();
    // The state is already game while ChangeToGameView is still flying, and that tween would
    // overwrite the pose set here.
    tw::Kill(t);
    t->SetPositionAndRotation(successCameraPos, math::Euler(successCameraEul));
}

// Returns to the game pose without touching the state or the listener.
void MainCamera::Success(Callback onFinish) {
    MoveTo(successCameraPos, successCameraEul, std::move(onFinish), kSuccessTime, tw::Ease::InOutSine);
}

Vec3 MainCamera::SceneViewEul() const {
    Vec3 eul = sceneCameraEul;
    if (DevSwitches::Current().isUpgradePackage) return eul;
    // Without the centre piece the view opens at the near end of its swing.
    EnvironmentController* env = EnvironmentController::InstanceOrNull();
    // With no EnvironmentController the saved angles stand.
    if (env && !env->IsCameraCenter()) eul.y = minRotOffsetY;
    return eul;
}

float MainCamera::SwingYaw(float yaw) const {
    // Read-back angles come in 0..360; the swing range may straddle 0.
    const float mid = 0.5f * (minRotOffsetY + maxRotOffsetY);
    // Shifts the yaw by whole turns to lie within half a turn of the middle of the range. For a
    // range of -30 to 30, a yaw of 350 becomes -10, which can then be clamped and compared.
    return yaw - 360.0f * std::round((yaw - mid) / 360.0f);
}

// The tween is tagged with the camera component and reads through a Ref, so a destroyed camera is
// left alone.
void MainCamera::TweenFieldOfView(float to, float duration) {
    engine::Camera* c = mCamera.Get();
    if (!c) return;
    Ref<engine::Camera> ref(c);
    tw::To([ref] { return ref ? ref->fieldOfView : 0.0f; },
           [ref](float v) {
               if (engine::Camera* cam = ref.Get()) cam->fieldOfView = v;
           },
           to, duration)
        .SetTarget(c);
}

// Already in the scene view, it only runs the callback. Otherwise the view is opened on landing,
// before onFinish, so the callback finds the scene state set.
void MainCamera::ChangeToSceneView(Callback onFinish) {
    if (currState == State::scene) {
        if (onFinish) onFinish();
        return;
    }
    engine::Transform* t = CameraTransform();
    Ref<MainCamera> self(this);
    tw::DOMove(t, sceneCameraPos, kViewSwitchTime).SetEase(tw::Ease::InOutSine).OnComplete([self, onFinish] {
        if (MainCamera* cam = self.Get()) cam->OpenSceneView();
        if (onFinish) onFinish();
    });
    tw::DORotateQuaternion(t, math::Euler(SceneViewEul()), kViewSwitchTime).SetEase(tw::Ease::InOutSine);
    if (DevSwitches::Current().isUpgradePackage) TweenFieldOfView(DevSwitches::Current().upgradeCameraData.upgradeCameraFieldOfView, kViewSwitchTime);
}

void MainCamera::ChangeToSceneViewImmediately() {
    engine::Transform* t = CameraTransform();
    t->SetPositionAndRotation(sceneCameraPos, math::Euler(SceneViewEul()));
    if (DevSwitches::Current().isUpgradePackage)
        if (engine::Camera* c = mCamera.Get()) c->fieldOfView = DevSwitches::Current().upgradeCameraData.upgradeCameraFieldOfView;
    // Must follow the new pose, since OpenSceneView copies the camera's angles into targetEul.
    OpenSceneView();
}

void MainCamera::ChangeToGameView(Callback onFinish) {
    if (currState == State::game) {
        if (onFinish) onFinish();
        return;
    }
    // Leaving the scene state first stops OnUpdate from pulling the camera back while the tweens
    // run.
    CloseSceneView();
    engine::Transform* t = CameraTransform();
    auto move = tw::DOMove(t, successCameraPos, kViewSwitchTime).SetEase(tw::Ease::InOutSine);
    if (onFinish) move.OnComplete(std::move(onFinish));
    tw::DORotateQuaternion(t, math::Euler(successCameraEul), kViewSwitchTime).SetEase(tw::Ease::InOutSine);
    if (DevSwitches::Current().isUpgradePackage) TweenFieldOfView(defaultFieldOfView, kViewSwitchTime);
}

void MainCamera::OpenSceneView() {
    currState = State::scene;
    if (!DevSwitches::Current().isUpgradePackage) Subscribe();
    // The target starts as the present angles, so the view stays still until a drag.
    targetEul = CameraTransform()->EulerAngles();
}

void MainCamera::CloseSceneView() {
    currState = State::game;
    if (!DevSwitches::Current().isUpgradePackage) Unsubscribe();
}

void MainCamera::Subscribe() {
    // The flag keeps the registration single, so both calls can be repeated; OnDestroy and the
    // destructor both unsubscribe.
    if (subscribed_) return;
    subscribed_ = true;
    CommondCenter::AddListener(this);
}

void MainCamera::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    CommondCenter::RemoveListener(this);
}

void MainCamera::OnPointDown(const Vec3& pos) {
    if (currState == State::partOfScene) return;
    startMousePosition = pos;
    startCameraEul = CameraTransform()->EulerAngles();
    // Brought next to the swing range first; a raw 350 would be clamped to the wrong end in
    // OnDrag.
    startCameraEul.y = SwingYaw(startCameraEul.y);
    // A press that never drags keeps the view where it is.
    targetEul = startCameraEul;
    targetEul.z = 0;
}

void MainCamera::OnDrag(const Vec3& pos) {
    if (currState == State::partOfScene) return;
    const engine::World* w = gameObject()->GetWorld();
    float width = w && w->screenWidth > 0 ? static_cast<float>(w->screenWidth) : ConstantVar::Screen::Width;
    // The distance is rescaled to the reference width, so a drag across half the screen turns the
    // view equally on any resolution. Dragging left raises the yaw when the speed is positive.
    float d = (startMousePosition.x - pos.x) * ConstantVar::Screen::Width / width;
    targetEul = startCameraEul;
    // Measured from the press and not from the last event, so nothing accumulates. With a range of
    // -30 to 30 the view can be pulled to 35.
    targetEul.y = std::clamp(startCameraEul.y + d * sceneViewMoveYSpeed, minRotOffsetY - kSwingOvershoot,
                             maxRotOffsetY + kSwingOvershoot);
    targetEul.z = 0;
}

// Takes the overshoot back: a target of 35 becomes 30, and OnUpdate eases the camera there.
void MainCamera::OnPointUp(const Vec3&) {
    if (currState == State::partOfScene) return;
    targetEul.y = SwingYaw(targetEul.y);
    if (targetEul.y < minRotOffsetY) targetEul.y = minRotOffsetY;
    if (targetEul.y > maxRotOffsetY) targetEul.y = maxRotOffsetY;
}

void MainCamera::OnUpdate() {
    if (currState != State::scene) return;
    engine::Transform* t = CameraTransform();
    const engine::Quat target = math::Euler(targetEul), now = t->Rotation();
    if (now == target) return;
    // Within rounding of the target the slerp would wobble in the last bit for ever,
    // and a still screen would never count as still: land on the target instead.
    if (std::abs(glm::dot(now, target)) > 1.0f - 1e-7f) {
        t->SetRotation(target);
        return;
    }
    // Covers a share of the remaining turn each frame, so the motion slows as it arrives: speed 5
    // at 0.02 s covers a tenth. The clamp keeps a long frame from overshooting.
    float f = std::clamp(sceneViewMoveSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    t->SetRotation(glm::slerp(now, target, f));
}

}  // namespace game
