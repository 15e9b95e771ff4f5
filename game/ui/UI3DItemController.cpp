/*
 * Stages a 3D appliance model for the interface and draws it into a texture through its own camera
 * and light. ShowAppliance replaces the previous model, loads and initialises the new one, has
 * Place pose it, and only then switches the stage on; HideAppliance switches it off but keeps the
 * model. The table applianceFits decides which appliances can be shown and how each is sized.
 * Ordinary models hang under turnRoot, bonus ones under bonusAppRoot, which Update turns.
 */
#include "game/ui/UI3DItemController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/Group.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/progress/LevelController.h"
#include "game/base/ResourcesTool.h"
#include "game/ui/RotateItem.h"

namespace game {

using engine::Vec3;

// The entries copy currAppliancePos as it is at construction. Changing that field later moves none
// of them, so the table has to be changed as well.
UI3DItemController::UI3DItemController() {
    applianceFits = {{1, currAppliancePos, 1.0f, 1.0f},
                     {2, currAppliancePos, 1.8f, 1.0f},
                     {3, currAppliancePos, 1.15f, 0.65f},
                     {4, {0.05f, -0.5f, 1.9f}, 1.75f, 1.0f},
                     {5, {0.042f, -0.442f, 1.9f}, 1.35f, 0.75f},
                     {6, currAppliancePos - Vec3(0, 0.052f, 0), 1.0f, 0.5f}};
}

void UI3DItemController::ApplianceFit::DeclareFields(engine::reflect::RecordBuilder<ApplianceFit>& f) {
    f.Field("applianceID", &ApplianceFit::applianceID)
        .Field("position", &ApplianceFit::position, "local to the controller")
        .Field("scale", &ApplianceFit::scale, "times currApplianceScale")
        .Field("bonusScale", &ApplianceFit::bonusScale, "times currBonusApplianceScale on the bonus stand");
}

void UI3DItemController::DeclareFields(engine::reflect::RecordBuilder<UI3DItemController>& f) {
    using U = UI3DItemController;
    f.Field("currAppliancePos", &U::currAppliancePos)
        .Field("currApplianceEul", &U::currApplianceEul)
        .Field("currApplianceScale", &U::currApplianceScale)
        .Field("currBonusAppliancePos", &U::currBonusAppliancePos)
        .Field("currBonusApplianceEul", &U::currBonusApplianceEul)
        .Field("currBonusApplianceScale", &U::currBonusApplianceScale)
        .Field("bonusAppRoot", &U::bonusAppRoot)
        .Field("turnRoot", &U::turnRoot, "turns the new-appliance preview; carries a RotateItem")
        .Field("previewCamera", &U::previewCamera, "draws the preview layer only")
        .Field("previewLight", &U::previewLight, "lights the preview layer only")
        .Field("applianceFits", &U::applianceFits)
        .Field("textureSize", &U::textureSize, "texels per side of the preview picture")
        .Field("bonusTurnSpeed", &U::bonusTurnSpeed, "degrees per second");
}

void UI3DItemController::Awake() {
    MSingleton<UI3DItemController>::Awake();
    if (engine::GameObject* root = bonusAppRoot.Get()) {
        root->transform()->SetLocalPosition(currBonusAppliancePos);
        root->transform()->SetLocalEulerAngles(currBonusApplianceEul);
    }
    if (!previewCamera) engine::Log::Error("UI3DItemController: no preview camera; previews stay empty");
    MakeTexture(textureSize);
    SetStageOn(false);
}

void UI3DItemController::MakeTexture(int size) {
    size = std::clamp(size, 64, 2048);
    // Asking for the current size keeps the existing texture. A different size makes a new object,
    // and anyone still holding the old one keeps a picture the camera no longer draws to, so it
    // must be fetched again after a resize.
    if (texture_ && texture_->Width() == size) return;
    texture_ = std::make_shared<engine::RenderTexture>(size, size);
    texture_->SetName("UI3DItemTexture");
    if (engine::Camera* cam = previewCamera.Get()) cam->targetTexture = texture_;
}

void UI3DItemController::FitTextureTo(float pixels) {
    // Rounds up to a multiple of 64 so that small layout changes do not rebuild the texture. 300
    // pixels give 300 / 64 = 4.69, so 5 steps and 320 texels, and 310 pixels give the same.
    // Requests below 128 or above 1024 are held to those limits.
    const int steps = static_cast<int>(std::ceil(std::clamp(pixels, 128.0f, 1024.0f) / 64.0f));
    MakeTexture(steps * 64);
}

void UI3DItemController::Update() {
    if (engine::GameObject* root = bonusAppRoot.Get()) {
        engine::Transform* t = root->transform();
        // Scaling by the frame time keeps the speed independent of the frame rate: at 30 degrees
        // per second a frame of 0.02 seconds turns the root by 0.6 degrees.
        t->SetLocalRotation(t->LocalRotation() * engine::math::Euler(0, bonusTurnSpeed * engine::Time::DeltaTime(), 0));
    }
}

void UI3DItemController::OnDestroy() {
    // Detaches the picture from the camera, which may outlive this controller.
    if (engine::Camera* cam = previewCamera.Get()) cam->targetTexture = nullptr;
    MSingleton<UI3DItemController>::OnDestroy();
}

void UI3DItemController::SetStageOn(bool on) {
    // The camera and light cost nothing while no preview is shown.
    if (engine::Camera* cam = previewCamera.Get()) cam->SetEnabled(on);
    if (engine::Light* light = previewLight.Get()) light->SetEnabled(on);
}

void UI3DItemController::ClearModel() {
    if (Group* g = currAppliance.Get()) {
        // Hidden before it is destroyed, so the old model cannot show beside its successor even if
        // destruction completes later.
        g->gameObject()->SetActive(false);
        engine::Destroy(g->gameObject());
    }
    currAppliance = nullptr;
}

// Returns the first entry with this id, so a duplicate further down has no effect, or null when
// there is none. The pointer leads into applianceFits and is valid only until that list changes.
const UI3DItemController::ApplianceFit* UI3DItemController::FitOf(int applianceID) const {
    for (const ApplianceFit& fit : applianceFits)
        if (fit.applianceID == applianceID) return &fit;
    return nullptr;
}

bool UI3DItemController::ShowAppliance(int applianceID, bool isBonus) {
    // Clearing comes first, so each failure below leaves an empty, switched-off stage instead of
    // the previous appliance.
    ClearModel();
    if (!FitOf(applianceID)) {
        engine::Log::Error("UI3DItemController: appliance {} is not in the preview list (applianceFits); nothing shown",
                           applianceID);
        SetStageOn(false);
        return false;
    }
    const std::string path = DataManager::GetAppliancePrefabPath(applianceID);
    engine::GameObject* model = path.empty() ? nullptr : ResourcesTool::LoadItem(path);
    Group* group = model ? model->GetComponent<Group>() : nullptr;
    if (!group) {
        engine::Log::Error("UI3DItemController: appliance {} has no model to preview{}", applianceID,
                           path.empty() ? std::string() : " (" + path + " is not an appliance)");
        // The prefab loaded but has no Group, so currAppliance will never refer to it and it must
        // be destroyed here.
        if (model) engine::Destroy(model);
        SetStageOn(false);
        return false;
    }
    // This flag is shared level state, so it is raised only around the setup of this model. Left
    // on, it would also mark appliances set up afterwards.
    LevelController::State().isUIItem = true;
    if (isBonus) group->SetBonus();
    group->Init();
    LevelController::State().isUIItem = false;
    currAppliance = group;
    Place(model, applianceID, isBonus);
    model->SetLayerRecursively(ConstantVar::Layer::UI3DItem);
    // Colliders are turned off, on inactive children too, so the preview takes no part in physics
    // or hit tests.
    for (auto* c : model->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) r->castShadows = false;
    SetStageOn(true);
    return true;
}

void UI3DItemController::Place(engine::GameObject* model, int applianceID, bool isBonus) {
    engine::Transform* t = model->transform();
    t->SetParent(transform(), false);
    const ApplianceFit* fit = FitOf(applianceID);
    if (isBonus) {
        // Only the scale comes from the fit here; its position is ignored, and all bonus models
        // share currBonusAppliancePos.
        const float scale = fit ? fit->bonusScale : 1.0f;
        t->SetLocalPosition(currBonusAppliancePos);
        t->SetLocalEulerAngles(currBonusApplianceEul);
        t->SetLocalScale(currBonusApplianceScale * scale);
        if (engine::GameObject* root = bonusAppRoot.Get()) {
            // Update has been turning the root all along, so it is set back to its starting angle
            // before the model joins it. Otherwise the model's angle relative to the root would
            // depend on when it was shown.
            root->transform()->SetLocalEulerAngles(currBonusApplianceEul);
            t->SetParent(root->transform(), true);
        }
        return;
    }
    const Vec3 pos = fit ? fit->position : currAppliancePos;
    const float scale = fit ? fit->scale : 1.0f;
    engine::GameObject* turn = turnRoot.Get();
    if (!turn) {
        t->SetLocalPosition(pos);
        t->SetLocalEulerAngles(currApplianceEul);
        t->SetLocalScale(currApplianceScale * scale);
        return;
    }
    // The turn starts from the front each time and goes round the model's middle.
    engine::Transform* pivot = turn->transform();
    auto* spin = turn->GetComponent<RotateItem>();
    // Spinning stops while the model is placed and measured, and resumes at the end once the
    // centre is known.
    if (spin) spin->SetEnabled(false);
    pivot->SetLocalPosition(pos);
    pivot->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    t->SetParent(pivot, false);
    // The model has to sit at the pivot's origin while it is measured, because the offset found
    // below is then exactly the shift needed to centre it. Angle and scale are set before
    // measuring since both change the bounds.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalEulerAngles(currApplianceEul);
    t->SetLocalScale(currApplianceScale * scale);
    bool any = false;
    engine::Bounds b;
    for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
        engine::Bounds rb = r->WorldBounds();
        // Renderers with no extent are left out, as their point would stretch the box and pull the
        // centre away from the visible model.
        if (rb.extents == Vec3(0)) continue;
        if (!any) b = rb, any = true;
        else b.Encapsulate(rb);
    }
    if (any) {
        Vec3 off = pivot->InverseTransformPoint(b.center);
        // Centres the model on the vertical turning axis only, leaving its height as the fit set
        // it. A centre at (0.2, 0.3, -0.1) in pivot space moves the model to (-0.2, 0, 0.1).
        t->SetLocalPosition({-off.x, 0, -off.z});
    }
    if (spin) spin->SetEnabled(true);
}

void UI3DItemController::HideAppliance() {
    // The model is only hidden; it stays in memory until the next ShowAppliance clears it.
    if (Group* g = currAppliance.Get()) g->gameObject()->SetActive(false);
    SetStageOn(false);
}

bool UI3DItemController::IsShown() const {
    Group* g = currAppliance.Get();
    // Looks at the whole parent chain, so this is also false when the model itself is active under
    // an inactive parent.
    return g && g->gameObject()->ActiveInHierarchy();
}

}  // namespace game
