#include "game/flow/StartScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Light.h"
#include "game/appliance/ApplianceComponents.h"
#include "game/appliance/GroupModel.h"
#include "game/base/ConstantVar.h"
#include "game/mechanics/MechanicsComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/flow/LevelServices.h"
#include "game/devtools/TestController.h"
#include "game/devtools/DevSwitchText.h"
#include "game/devtools/DevToolsComponents.h"
#include "game/tools/ToolComponents.h"
#include "game/flow/DevStartActions.h"
#include "game/flow/DirectionalLightSet.h"
#include "game/flow/DontDestroy.h"
#include "game/flow/GameController.h"
#include "game/progress/LevelController.h"
#include "game/base/ResourcesTool.h"
#include "game/platform/AdsController.h"
#include "engine/core/Log.h"
#include "game/platform/FlurryManager.h"
#include "game/platform/Platform.h"
#include "game/ui/ScreenScene.h"
#include "game/ui/ScreenServices.h"
#include "game/ui/UIComponents.h"

namespace game {

void StartScene::Build(engine::World& world) {
    // Models come from the content's prefabs unless a test put its own loader in.
    if (!ResourcesTool::HasModelLoader())
        ResourcesTool::SetModelLoader([](std::string_view path) { return engine::Prefab::Instantiate(path); });
    LevelController::GetHooks().levelComplete = [](int level, int levelPart) {
        FlurryManager::RecordFlurry(FlurryManager::Level::Level_Complete, level, levelPart);
    };
    GroupModel::InstallLevelHooks();
    RegisterGameComponents();

    // The developer switches before anything reads them; the start-up's
    // command line and switch file are applied as it wakes.
    if (!TestController::InstanceOrNull()) {
        engine::GameObject* dev = world.CreateObject("TestController");
        dev->AddComponent<TestController>();
        dev->AddComponent<DevStartActions>();
        dev->AddComponent<DontDestroy>();
    }

    // The bridge first: everything after it may ask the native layer.
    engine::GameObject* platform = world.CreateObject(Platform::kObjectName);
    platform->AddComponent<Platform>();
    platform->AddComponent<DontDestroy>();

    engine::GameObject* ads = world.CreateObject("AdsController");
    ads->AddComponent<AdsController>();
    ads->AddComponent<FlurryManager>();
    ads->AddComponent<DontDestroy>();

    engine::GameObject* light = world.CreateObject("Directional Light");
    light->transform()->SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    auto* lightSet = light->AddComponent<DirectionalLightSet>();
    lightSet->light = light->AddComponent<engine::Light>();
    // The screens' 3D previews have a light of their own.
    lightSet->light->cullingMask = ~(1 << ConstantVar::Layer::UI3DItem);

    ScreenScene::BuildCameras(world);
    ScreenScene::Build(world);
    ScreenScene::WireServices(world);
    ScreenServices::Get().playGame = [] { GameController::PlayGame(); };
    ScreenServices::Get().isFirstOpen = [] { return GameController::IsFirstOpen(); };
    // The quit dialog's yes ends the loop that runs this scene, window or headless.
    ScreenServices::Get().quitApplication = [] { engine::Application::Quit(); };
    ScreenServices::Get().setDevSwitch = [](const std::string& assignment) {
        TestController* dev = TestController::InstanceOrNull();
        std::string error;
        if (!dev || !DevSwitchText::Apply(*dev, assignment, error)) {
            engine::Log::Error("developer switches: {}", dev ? error : "no switches in this scene");
            return false;
        }
        engine::Log::Info("developer switch {}", assignment);
        return true;
    };
    ScreenServices::Get().upgradeTest = [] {
        if (TestController* dev = TestController::InstanceOrNull()) DevStartActions::UpgradeTest(*dev);
    };
    // The effects, with the workshop's own confetti for a repaired appliance, are content.
    if (!engine::Prefab::Instantiate("Scene/Effects")) engine::Log::Error("start scene: no effects (Scene/Effects)");
    LevelServices::Build(world);
    ScreenScene::InstallGameSceneLoader(world);

    world.CreateObject("GameController")->AddComponent<GameController>();
}

void RegisterGameComponents() {
    RegisterApplianceComponents();
    RegisterPresentationComponents();
    RegisterToolComponents();
    RegisterMechanicsComponents();
    RegisterUIComponents();
    RegisterDevToolsComponents();
}

}  // namespace game
