/*
 * Takes the object's angles on enable, then advances that stored copy each frame and writes it
 * out.
 */
#include "game/ui/RotateItem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void RotateItem::DeclareFields(engine::reflect::RecordBuilder<RotateItem>& f) {
    f.Field("rotateSpeed", &RotateItem::rotateSpeed, "degrees per second").Field("dir", &RotateItem::dir);
}

void RotateItem::OnEnable() { euler_ = transform()->LocalEulerAngles(); }

void RotateItem::Update() {
    euler_ += dir * (engine::Time::DeltaTime() * rotateSpeed);
    // Wraps each axis with its sign kept: 370 becomes 10 and -370 becomes -10.
    for (int i = 0; i < 3; ++i) euler_[i] = std::fmod(euler_[i], 360.0f);
    transform()->SetLocalEulerAngles(euler_);
}

}  // namespace game
