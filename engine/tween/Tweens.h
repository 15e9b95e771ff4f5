#pragma once
// Tween factories. Transform tweens target the transform's game object (so
// they end when it is destroyed and Kill(transform) finds them); accessor
// tweens (To, ToAlpha) target whatever SetTarget names, which should be the
// object the accessors touch.
//
//   tween::DOScale(tf, 1.0f, 0.35f).From(0.0f).SetEase(Ease::OutBack);
//   tween::To([m] { return m->GetFloat("_FadeValue"); }, [m](float v) { m->SetFloat("_FadeValue", v); },
//             0.0f, 0.75f).SetTarget(renderer).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   tween::NewSequence().Append(a).Join(b).AppendInterval(0.5f).AppendCallback([] { ... });
//
// Bad arguments (no transform, a negative or non-finite duration) are reported
// to the log; the tween then does nothing or runs with duration 0.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {

enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // Euler angles blended as numbers, so (0, 720, 0) turns twice
};

Tween DOMove(Transform* t, const Vec3& to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, const Vec3& to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);

// Euler degrees. Relative rotations always blend the angles (so 360 is a full turn).
Tween DORotate(Transform* t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* t, const Quat& to, float duration);
Tween DOLocalRotateQuaternion(Transform* t, const Quat& to, float duration);

// Local scale.
Tween DOScale(Transform* t, const Vec3& to, float duration);
Tween DOScale(Transform* t, float to, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);

// Punch: a decaying oscillation towards `punch` and back (local position,
// local Euler degrees or local scale). vibrato = swings per second (at least
// two in all); elasticity 0..1 = how far it swings past the start. Ends
// exactly at the start value.
Tween DOPunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchScale(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Shake: random offsets up to `strength` per axis. vibrato = shakes per second
// (at least two in all); randomness 0..180 = degrees each new direction may
// stray from the reverse of the last (0: back and forth on one line); fadeOut
// shrinks the offsets towards the end. Random numbers come from the world's
// seeded generator. Ends exactly at the start value.
Tween DOShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);

// Any value through a getter and a setter (material properties, UI colours, fields).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, const Vec2& end, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, const Vec3& end, float duration);
Tween To(std::function<Vec4()> getter, std::function<void(Vec4)> setter, const Vec4& end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration);
Tween To(std::function<Quat()> getter, std::function<void(Quat)> setter, const Quat& end, float duration);
// Only the alpha of a colour; the rest is read afresh on each update.
Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);
// A number from `from` to `to`, handed to onValue on each update.
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
// Runs fn after delay seconds (a tween, so it can join sequences, be killed or completed).
Tween DelayedCall(float delay, std::function<void()> fn, bool unscaledTime = false);
Sequence NewSequence();

// The current world's tweens whose target is the object (or the transform's object).
int Kill(const Object* target, bool complete = false);
int Kill(const Transform* target, bool complete = false);
int Complete(const Object* target);
int Complete(const Transform* target);
bool IsTweening(const Object* target);
bool IsTweening(const Transform* target);

}  // namespace engine::tween
