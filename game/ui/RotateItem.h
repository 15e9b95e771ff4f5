#pragma once
// A constant spin: the local Euler angles grow by dir x rotateSpeed each second.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class RotateItem : public engine::ComponentOf<RotateItem> {
public:
    float rotateSpeed = 180.0f;  // degrees per second
    engine::Vec3 dir{0, 0, 1};

    static void DeclareFields(engine::reflect::RecordBuilder<RotateItem>& f);

protected:
    void OnEnable() override;
    void Update() override;

private:
    // Kept here rather than read back each frame: angles read from a rotation
    // jump at 90 and 180 degrees and would stall the spin.
    engine::Vec3 euler_{0, 0, 0};
};

}  // namespace game
