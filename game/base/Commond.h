#pragma once
// A touch listener: the four handlers that CommondCenter subscribes together.
#include "engine/core/Math.h"

namespace game {

class Commond {
public:
    virtual ~Commond() = default;
    // pos: the pointer in screen pixels, origin bottom-left, z = 0.
    virtual void OnPointDown(const engine::Vec3& pos) = 0;
    virtual void OnPointUp(const engine::Vec3& pos) = 0;
    virtual void OnDrag(const engine::Vec3& pos) = 0;
    virtual void OnUpdate() = 0;
};

}  // namespace game
