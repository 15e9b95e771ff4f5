#pragma once
// The engine's example scene: every primitive, a textured object, a shadow,
// transparency, a front camera drawing layer 9 over everything, a preview
// camera drawing into a render texture, a board that touches stamp into,
// particles in the scene and the sample interface canvas over it all.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/ResourceFields.h"
#include "engine/render/Texture.h"

namespace engine {

class World;

class DemoController : public ComponentOf<DemoController> {
public:
    Ref<Camera> mainCamera;
    Ref<GameObject> turntable;
    std::shared_ptr<Texture> stampBoard;
    float spinSpeed = 30.0f;  // degrees per second

    DemoController() = default;
    static void DeclareFields(reflect::RecordBuilder<DemoController>& f) {
        f.Field("mainCamera", &DemoController::mainCamera).Field("turntable", &DemoController::turntable);
        f.Field("stampBoard", &DemoController::stampBoard).Field("spinSpeed", &DemoController::spinSpeed);
    }

    // A touch: taps tint what they hit and stamp into the board; drags turn the turntable.
    void PointerDown(const Vec2& screen);
    void PointerMove(const Vec2& screen);
    void PointerUp(const Vec2& screen);
    // Draws a filled disc into the board's texture and uploads the touched rectangle.
    static void StampDisc(Texture& t, int cx, int cy, int radius, Color32 colour);

protected:
    // Listens to the world's Input while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vec2 last_{0};
    float dragged_ = 0;
    bool down_ = false;
    int inputHandler_ = 0;
};

struct DemoScene {
    // Builds the scene into the world; returns its controller.
    static DemoController* Build(World& world);
    static constexpr int kFrontLayer = 9;
};

}  // namespace engine
