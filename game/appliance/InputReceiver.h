#pragma once
// The game area's touch receiver: publishes "OnPointDown" and "OnPointUp" with
// the pointer position, and "OnDrag" every frame while the finger is down.
// It takes pointer events below every interface element, so a touch that an
// element consumed never reaches the workbench.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/reflect/Reflect.h"

namespace game {

class InputReceiver : public engine::ComponentOf<InputReceiver> {
public:
    // Below any interface handler.
    static constexpr int kPriority = -1000;

    InputReceiver() = default;
    ~InputReceiver() override;

    bool isPointDown = false;

    void OnPointerDown(const engine::Vec3& pos);
    void OnPointerUp(const engine::Vec3& pos);

    static void DeclareFields(engine::reflect::RecordBuilder<InputReceiver>& b) {
        b.Field("isPointDown", &InputReceiver::isPointDown);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Handler : engine::InputHandler {
        InputReceiver* owner = nullptr;
        void OnPointerDown(engine::InputEvent& e) override;
        void OnPointerUp(engine::InputEvent& e) override;
    };
    void Release();
    Handler handler_;
    engine::Input* input_ = nullptr;
    engine::Vec3 position_{0, 0, 0};
};

}  // namespace game
