#pragma once
// Turns a target object about an axis, for display pieces (a model shown on a
// stand, a spinning part in a preview). Its fields reference objects inside
// the prefab it is authored in.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Turntable : public ComponentOf<Turntable> {
public:
    Transform* target = nullptr;         // none: this object
    Vec3 axis{0, 1, 0};
    float degreesPerSecond = 30.0f;
    std::vector<Ref<GameObject>> showWhileTurning;  // active only while degreesPerSecond is not 0

    static void DeclareFields(reflect::RecordBuilder<Turntable>& f) {
        f.Field("target", &Turntable::target, "the object to turn; none: this object");
        f.Field("axis", &Turntable::axis).Field("degreesPerSecond", &Turntable::degreesPerSecond);
        f.Field("showWhileTurning", &Turntable::showWhileTurning);
    }

protected:
    void Update() override;
};

}  // namespace engine
