/*
 * Draws the meshes that stand under a canvas screen with an orthographic camera of their own, and
 * fills slots with prefab copies. The stage's Awake makes that camera on a separate root object,
 * and Fit, run again in each LateUpdate, sizes it so that one world unit covers one target pixel.
 * A slot's Show sends its new copy through PrepareModel, because the camera's mask takes only the
 * interface layer and the stage prepares just the meshes present at its own Awake.
 */
#include "game/ui/ScreenModels.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/MeshRenderer.h"
#include "game/base/ConstantVar.h"

namespace game {

void ScreenModelStage::DeclareFields(engine::reflect::RecordBuilder<ScreenModelStage>& f) {
    f.Field("overlayOrder", &ScreenModelStage::overlayOrder, "the interface draws at 100")
        .Field("cameraDistance", &ScreenModelStage::cameraDistance, "pixels in front of the models");
}

void ScreenModelStage::PrepareModel(engine::GameObject* root) {
    if (!root) return;
    root->SetLayerRecursively(ConstantVar::Layer::UI);
    for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

void ScreenModelStage::Awake() {
    // The camera stands at the world's root: the canvas lays out its own children only.
    engine::GameObject* go = engine::World::Current().CreateObject(gameObject()->Name() + " Models");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // Clearing depth alone keeps the interface already drawn and stops earlier depth values from
    // hiding the models.
    cam->clearFlags = engine::CameraClearFlags::Depth;
    cam->cullingMask = 1 << ConstantVar::Layer::UI;
    cam->overlayOrder = overlayOrder;
    cam->depth = 100;
    cam->nearClipPlane = 1.0f;
    // Puts the plane z = 0 midway: with a distance of 4000 the far plane is at 8000, so models may
    // reach nearly 4000 units either way.
    cam->farClipPlane = cameraDistance * 2.0f;
    camera_ = cam;
    PrepareModel(gameObject());
    Fit();
    cam->SetEnabled(IsActiveAndEnabled());
}

void ScreenModelStage::OnEnable() {
    Fit();
    if (auto* cam = camera_.Get()) cam->SetEnabled(true);
}

// The camera is no child of the screen, so hiding the screen would not stop it from drawing; it
// has to be switched here.
void ScreenModelStage::OnDisable() {
    if (auto* cam = camera_.Get()) cam->SetEnabled(false);
}

void ScreenModelStage::LateUpdate() { Fit(); }

void ScreenModelStage::Fit() {
    engine::Camera* cam = camera_.Get();
    if (!cam) return;
    const float w = static_cast<float>(cam->TargetWidth()), h = static_cast<float>(cam->TargetHeight());
    // The size is half the view's height: a target 1280 high gives 640, which around a centre at y
    // = 640 spans 0 to 1280.
    cam->orthographicSize = h * 0.5f;
    cam->transform()->SetPosition({w * 0.5f, h * 0.5f, -cameraDistance});
    cam->transform()->SetEulerAngles({0, 0, 0});
}

void ScreenModelStage::OnDestroy() {
    if (engine::Camera* cam = camera_.Get())
        if (engine::World* w = engine::World::CurrentOrNull()) w->Destroy(cam->gameObject());
}

void ScreenModelSlot::DeclareFields(engine::reflect::RecordBuilder<ScreenModelSlot>& f) {
    f.Field("modelScale", &ScreenModelSlot::modelScale, "canvas units per model unit")
        .Field("modelEuler", &ScreenModelSlot::modelEuler)
        .Field("modelOffset", &ScreenModelSlot::modelOffset, "canvas units; negative z stands towards the camera");
}

bool ScreenModelSlot::Show(const std::string& prefabPath) {
    // The same path only shows the existing copy again; changes made to scale, turn or offset
    // since then are not applied.
    if (model_ && path_ == prefabPath) {
        model_->SetActive(true);
        return true;
    }
    // The old model goes before the new one is loaded, so a failed load leaves the slot empty,
    // with no model and an empty path.
    Clear();
    engine::GameObject* model = engine::Prefab::Instantiate(prefabPath, transform());
    if (!model) {
        engine::Log::Error("{}: no model at {}", gameObject()->Name(), prefabPath);
        return false;
    }
    model->transform()->SetLocalPosition(modelOffset);
    model->transform()->SetLocalEulerAngles(modelEuler);
    model->transform()->SetLocalScale({modelScale, modelScale, modelScale});
    ScreenModelStage::PrepareModel(model);
    model_ = model;
    path_ = prefabPath;
    return true;
}

void ScreenModelSlot::Clear() {
    if (engine::GameObject* m = model_.Get())
        if (engine::World* w = engine::World::CurrentOrNull()) {
            m->SetActive(false);
            w->Destroy(m);
        }
    model_ = nullptr;
    path_.clear();
}

}  // namespace game
