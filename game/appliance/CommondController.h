#pragma once
// Ticks the active items: broadcasts "OnUpdate" every frame.
#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace game {

class CommondController : public engine::ComponentOf<CommondController> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<CommondController>&) {}

protected:
    void Update() override;
};

// A component kind without behaviour, kept because scenes name it.
class Controller : public engine::ComponentOf<Controller> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<Controller>&) {}
};

}  // namespace game
