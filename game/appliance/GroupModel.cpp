/*
 * Puts an appliance's Group behind the model interface that the level progression drives.
 * InstallLevelHooks registers Load, which wraps a loaded Group in a model, and later calls are
 * forwarded to that Group. Each forwarding call fetches the Group from its reference again, so
 * once it is gone the call does nothing or returns a neutral answer.
 */
#include "game/appliance/GroupModel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/appliance/Group.h"
#include "game/appliance/MicrowaveOven.h"
#include "game/appliance/Part.h"
#include "game/base/ResourcesTool.h"
#include "game/progress/LevelController.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/appliance/BenchScreens.h"

namespace game {

GroupModel::GroupModel(Group* group) : group_(group) {}

void GroupModel::SetBonus() {
    if (Group* g = group_.Get()) g->SetBonus();
}

void GroupModel::Init() {
    Group* g = group_.Get();
    if (!g) return;
    // Runs before the bounds are read, so the camera frames the appliance as Init leaves it.
    g->Init();
    // The game view and the success pose frame the appliance on the bench by its own size.
    if (!LevelController::State().isUIItem)
        if (MainCamera* cam = MainCamera::Instance())
            cam->SetGameViewPose(MainCamera::GameViewPose(g->ModelBounds(), cam->defaultFieldOfView));
}

void GroupModel::SetVisible(bool visible) {
    if (Group* g = group_.Get()) g->gameObject()->SetActive(visible);
}

void GroupModel::OnStart() {
    if (Group* g = group_.Get()) g->OnStart();
}

void GroupModel::PlayShowAnimation() {
    Group* g = group_.Get();
    if (!g) return;
    if (auto* oven = g->gameObject()->GetComponent<MicrowaveOven>()) {
        oven->PlayAppShowAnima();
        // Returning here keeps OnStart from also being called directly for a microwave.
        return;
    }
    g->OnStart();
}

int GroupModel::PartIconType(PartType type) const {
    Group* g = group_.Get();
    Part* p = g ? g->GetPart(type) : nullptr;
    // A missing Group and a missing part give the same answer, none.
    return static_cast<int>(p ? p->currPartIconType : PartIconType::none);
}

bool GroupModel::IsChangeColorState() const {
    Group* g = group_.Get();
    return g && g->IsChangeColorState();
}

void GroupModel::Destroy() {
    // Destroys the whole game object, not just the component; clearing the reference then makes a
    // second call harmless.
    if (Group* g = group_.Get()) engine::Destroy(g->gameObject());
    group_ = nullptr;
}

std::unique_ptr<ApplianceModel> GroupModel::Load(const std::string& prefabPath) {
    Group* g = ResourcesTool::LoadItem<Group>(prefabPath);
    // Passes the failure on as null rather than as a model wrapped round nothing.
    if (!g) return nullptr;
    return std::make_unique<GroupModel>(g);
}

void GroupModel::InstallLevelHooks() {
    LevelController::Hooks& hooks = LevelController::GetHooks();
    hooks.loadAppliance = [](const std::string& path) { return Load(path); };
    // Captures nothing and looks each receiver up when called, so an absent one is skipped.
    hooks.finishGroupFeedback = [] {
        if (LevelHud* hud = BenchScreens::CurrentHud()) hud->FinishGroup();
        if (EffectController* effects = EffectController::Instance()) effects->Success();
        if (SenseManager* sense = SenseManager::Instance()) sense->Vibrate();
    };

}

}  // namespace game
