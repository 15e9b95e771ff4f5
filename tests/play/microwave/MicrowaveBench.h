#pragma once
// The workbench scene around the microwave for play tests: cameras (scene and
// front layer), light, the HUD screen, touch routing, tools, effects and sense, with the
// real content loaded through prefabs, and the level progression's current
// level part on the bench.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefab/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "game/appliance/ApplianceComponents.h"
#include "game/appliance/CommondController.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/appliance/InputReceiver.h"
#include "game/base/ConstantVar.h"
#include "game/progress/LevelController.h"
#include "game/base/ResourcesTool.h"
#include "game/mechanics/MechanicsComponents.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/FitCameraFOV.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/PresentationComponents.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/ToolComponents.h"
#include "game/tools/ToolController.h"
#include "game/ui/CommonUI.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIComponents.h"
#include "engine/ui/Canvas.h"

namespace rbtest {

struct MicrowaveBench {
    explicit MicrowaveBench(engine::World& world) {
        game::RegisterApplianceComponents();
        game::RegisterPresentationComponents();
        game::RegisterToolComponents();
        game::RegisterMechanicsComponents();
        game::ResourcesTool::SetModelLoader([](std::string_view path) { return engine::Prefab::Instantiate(path); });
        game::GroupModel::InstallLevelHooks();

        // The game's main camera: its lens, its widening on tall phones, and the game-view
        // pose each appliance sets on it when it loads.
        engine::GameObject* cam = engine::Prefab::Instantiate("Scene/MainCamera");
        camera = cam->GetComponent<engine::Camera>();
        camera->isMainCamera = true;
        camera->backgroundColor = {0.33f, 0.36f, 0.42f, 1};  // no workshop room round the bench
        camera->cullingMask &= ~(1 << game::ConstantVar::Layer::FrontItem);
        engine::GameObject* frontObject = world.CreateObject("Front Camera", cam->transform());
        front = frontObject->AddComponent<engine::Camera>();
        front->fieldOfView = camera->fieldOfView;
        front->nearClipPlane = camera->nearClipPlane;
        front->clearFlags = engine::CameraClearFlags::Depth;
        front->cullingMask = 1 << game::ConstantVar::Layer::FrontItem;
        front->depth = 1;
        front->overlayOrder = 200;  // over the HUD, as in the game
        // (The prefab's FitCameraFOV widens both on tall phones when the world starts it.)
        mainCamera = cam->GetComponent<game::MainCamera>();
        mainCamera->mCamera = camera;
        mainCamera->frontCamera = front;

        engine::GameObject* light = world.CreateObject("Directional Light");
        light->transform()->SetLocalEulerAngles({50, -30, 0});
        light->AddComponent<engine::Light>();

        engine::GameObject* bench = world.CreateObject("Workbench");
        bench->transform()->SetPosition({0, -0.04f, 0.1f});
        bench->AddComponent<engine::MeshFilter>()->sharedMesh = engine::MeshPrimitives::Box({2.4f, 0.08f, 1.4f});
        auto top = std::make_shared<engine::Material>("Standard");
        top->SetMainColor({0.55f, 0.38f, 0.24f, 1});
        bench->AddComponent<engine::MeshRenderer>(top);

        // The interface as the start scene has it: the real HUD screen under a scaled canvas.
        game::RegisterUIComponents();
        engine::GameObject* canvas = world.CreateObject("Canvas");
        canvas->SetLayer(game::ConstantVar::Layer::UI);
        canvas->SetActive(false);
        canvas->AddComponent<engine::ui::RectTransform>();
        auto* canvasComp = canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        engine::GameObject* screen = engine::Prefab::Instantiate("Screen/GameUI", canvas->transform());
        guides = engine::Prefab::Instantiate("Screen/GuidePanel", canvas->transform())->GetComponent<game::GuidePanel>();
        overlay = world.CreateObject("CommonUI", canvas->transform())->AddComponent<game::CommonUI>();
        overlay->guidePanel = guides;
        ui = canvas->AddComponent<game::UIManager>();
        ui->uiArr[static_cast<int>(game::UIType::GameUI)] = screen;
        ui->commonUI = overlay;
        canvas->SetActive(true);
        canvasComp->Layout(world.screenWidth, world.screenHeight);
        hud = ui->gameUI.Get();
        receiver = world.CreateObject("InputReceiver", canvas->transform())->AddComponent<game::InputReceiver>();
        world.CreateObject("CommondController")->AddComponent<game::CommondController>();

        engine::GameObject* fx = world.CreateObject("EffectController");
        effects = fx->AddComponent<game::EffectController>();
        sense = world.CreateObject("SenseManager")->AddComponent<game::SenseManager>();

        engine::GameObject* tc = world.CreateObject("ToolController");
        tc->SetActive(false);
        tools = tc->AddComponent<game::ToolController>();
        tools->redMaterial = std::make_shared<engine::Material>("Standard");
        tools->redMaterial->SetMainColor({0.9f, 0.12f, 0.1f, 1});
        tc->SetActive(true);
    }
    // Loads the current level part's appliance and starts play on it.
    game::Group* StartLevelPart() {
        game::LevelController::LoadAppliance(false);
        auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
        group = model ? model->GetGroup() : nullptr;
        ui->OpenUI(game::UIType::GameUI);
        game::LevelController::ActiveAppliance();
        return group;
    }

    engine::Vec2 ScreenOf(const engine::Vec3& world) const {
        engine::Vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    engine::Camera* camera = nullptr;
    engine::Camera* front = nullptr;
    game::MainCamera* mainCamera = nullptr;
    game::GameUI* hud = nullptr;
    game::CommonUI* overlay = nullptr;
    game::GuidePanel* guides = nullptr;
    game::UIManager* ui = nullptr;
    game::InputReceiver* receiver = nullptr;
    game::EffectController* effects = nullptr;
    game::SenseManager* sense = nullptr;
    game::ToolController* tools = nullptr;
    game::Group* group = nullptr;
};

}  // namespace rbtest
