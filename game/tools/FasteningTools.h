#pragma once
// The screwdriver, the crowbar and the clamp. Only the screwdriver has
// behaviour of its own: the working animation of the skin it wears.
#include "engine/core/Object.h"
#include "game/tools/ToolBase.h"

namespace game {

class ToolAnimator;

class ScrewDriver : public engine::ComponentOf<ScrewDriver, ToolBase> {
public:
    static constexpr float kRestYaw = -90.0f;

    engine::Ref<ToolAnimator> anima;
    bool isAnima = false;

    // Picks up the worn skin's working animation and leaves it at rest.
    void Init() override;
    void InitScrewDriver();
    void StartShake();
    void StopShake();

    static void DeclareFields(engine::reflect::RecordBuilder<ScrewDriver>& b) { b.Base<ToolBase>(); }
};

class Crowbar : public engine::ComponentOf<Crowbar, ToolBase> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<Crowbar>& b) { b.Base<ToolBase>(); }
};

class Clamp : public engine::ComponentOf<Clamp, ToolBase> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<Clamp>& b) { b.Base<ToolBase>(); }
};

}  // namespace game
