#pragma once
// A tool's puff of particles made of its authored child objects: each child
// flies out from the puff's origin along its own authored offset, shrinking,
// one after another. Restarts when the object is activated; with looping off
// the running cycle plays out and the children stay hidden afterwards.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"

namespace game {

class ToolPuff : public engine::ComponentOf<ToolPuff> {
public:
    bool looping = true;
    float cycleTime = 0.6f;  // seconds a particle lives
    float travel = 1.0f;     // how far along its offset a particle flies, as a multiple of the offset
    engine::Color startColor{1, 1, 1, 1};
    bool tintChildren = false;

    void SetLooping(bool on);
    void SetStartColor(const engine::Color& c);
    // True while some particle is still in flight.
    bool IsAlive() const { return alive_; }

    static void DeclareFields(engine::reflect::RecordBuilder<ToolPuff>& b) {
        b.Field("looping", &ToolPuff::looping)
            .Field("cycleTime", &ToolPuff::cycleTime)
            .Field("travel", &ToolPuff::travel)
            .Field("startColor", &ToolPuff::startColor)
            .Field("tintChildren", &ToolPuff::tintChildren);
    }
    const char* TypeName() const override { return "ToolPuff"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Capture();
    void Place();
    struct Particle {
        engine::Vec3 offset{0};
        engine::Vec3 scale{1};
    };
    std::vector<Particle> particles_;
    bool captured_ = false;
    bool alive_ = false;
    float time_ = 0;
    float stopAt_ = -1;  // time the last cycle ends once looping was turned off
};

}  // namespace game
