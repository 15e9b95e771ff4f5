#pragma once
// 3D models held on a screen. The canvas's world space is screen pixels, so
// a mesh placed under a screen's element stands where the element is, at its
// scale, and follows its tweens; `ScreenModelStage` is the orthographic camera
// of the interface layer that draws those meshes over the interface while its
// screen is shown. `ScreenModelSlot` puts a copy of a model prefab (a tool
// skin, say) under its element on demand.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace game {

class ScreenModelStage : public engine::ComponentOf<ScreenModelStage> {
public:
    // Above the interface (drawn at 100) so the models stand in front of their panels.
    int overlayOrder = 150;
    // How far in front of the models the camera stands, in pixels.
    float cameraDistance = 4000.0f;

    static void DeclareFields(engine::reflect::RecordBuilder<ScreenModelStage>& f);

    engine::Camera* StageCamera() const { return camera_.Get(); }
    // Every mesh under root drawn on the interface layer, casting and taking no shadows.
    static void PrepareModel(engine::GameObject* root);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Fit();
    engine::Ref<engine::Camera> camera_;
};

class ScreenModelSlot : public engine::ComponentOf<ScreenModelSlot> {
public:
    // Canvas units per model unit, and the model's turn in its slot.
    float modelScale = 1000.0f;
    engine::Vec3 modelEuler{0, 0, 0};
    engine::Vec3 modelOffset{0, 0, -60};

    static void DeclareFields(engine::reflect::RecordBuilder<ScreenModelSlot>& f);

    // Replaces the slot's model by a copy of the prefab; false (logged) when it cannot be loaded.
    bool Show(const std::string& prefabPath);
    void Clear();
    engine::GameObject* Model() const { return model_.Get(); }
    const std::string& ShownPath() const { return path_; }

protected:
    void OnDestroy() override { Clear(); }

private:
    engine::Ref<engine::GameObject> model_;
    std::string path_;
};

}  // namespace game
