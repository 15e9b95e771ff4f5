/*
 * Drives the child objects from one clock, time_, and works out each child's place from that clock
 * every frame instead of storing its progress. Capture records the authored poses, Place turns
 * time into position and scale, and stopAt_ marks when the puff ends, negative meaning it has no
 * end.
 */
#include "game/tools/ToolPuff.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using engine::Vec3;

void ToolPuff::Capture() {
    // Captured once only, because Place moves and shrinks the children and a later activation
    // would record those values as the authored ones.
    if (captured_) return;
    captured_ = true;
    for (engine::Transform* c : transform()->Children())
        particles_.push_back({c->LocalPosition(), c->LocalScale()});
    if (tintChildren) SetStartColor(startColor);
}

void ToolPuff::OnEnable() {
    Capture();
    time_ = 0;
    stopAt_ = looping ? -1.0f : cycleTime;
    alive_ = true;
    Place();
}

void ToolPuff::SetLooping(bool on) {
    if (looping == on) return;
    looping = on;
    if (on) {
        stopAt_ = -1;
        if (!alive_) {
            time_ = 0;
            alive_ = true;
        }
    } else {
        // Every particle finishes the flight it is on.
        stopAt_ = time_ + cycleTime;
    }
}

void ToolPuff::SetStartColor(const engine::Color& c) {
    startColor = c;
    for (engine::Transform* t : transform()->Children())
        if (auto* r = t->gameObject()->GetComponent<engine::MeshRenderer>())
            if (engine::Material* m = r->GetMaterial()) m->SetMainColor(c);
}

void ToolPuff::Update() {
    if (!alive_) return;
    time_ += engine::Time::DeltaTime();
    if (stopAt_ >= 0 && time_ >= stopAt_) alive_ = false;
    Place();
}

void ToolPuff::Place() {
    const size_t n = particles_.size();
    const auto& children = transform()->Children();
    for (size_t i = 0; i < n && i < children.size(); ++i) {
        engine::Transform* t = children[i];
        if (!alive_ || cycleTime <= 0) {
            t->SetLocalScale(Vec3(0));
            continue;
        }
        // Particles are spread evenly over one cycle.
        float start = cycleTime * static_cast<float>(i) / static_cast<float>(n);
        // With four children and a 0.6 s cycle the starts are 0, 0.15, 0.3 and 0.45 s. A negative
        // age means the first flight has not begun.
        float age = time_ - start;
        if (age < 0) {
            t->SetLocalScale(Vec3(0));
            continue;
        }
        float life = std::fmod(age, cycleTime) / cycleTime;
        // A particle born after looping stopped stays hidden.
        float born = time_ - life * cycleTime;
        // If looping stops at 1.0 s with a 0.6 s cycle, stopAt_ is 1.6: a flight begun at 0.9
        // plays out, one begun at 1.1 is hidden. The small margin absorbs rounding.
        if (stopAt_ >= 0 && born > stopAt_ - cycleTime + 1e-4f) {
            t->SetLocalScale(Vec3(0));
            continue;
        }
        t->SetLocalPosition(particles_[i].offset * (0.2f + travel * life));
        t->SetLocalScale(particles_[i].scale * (1.0f - life));
    }
}

}  // namespace game
