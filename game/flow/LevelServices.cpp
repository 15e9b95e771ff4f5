#include "game/flow/LevelServices.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/appliance/CommondController.h"
#include "game/appliance/InputReceiver.h"
#include "game/base/ConstantVar.h"
#include "game/presentation/EffectController.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/tools/ToolController.h"
#include "game/ui/GameUI.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
// One swatch per paint colour: the store's and the spray gun's colours.
constexpr engine::Color kPaint[ToolController::paintColorCount] = {
    {0.85f, 0.12f, 0.1f}, {0.98f, 0.62f, 0.1f}, {0.98f, 0.88f, 0.15f}, {0.2f, 0.7f, 0.3f},
    {0.15f, 0.45f, 0.9f}, {0.5f, 0.25f, 0.75f}, {0.95f, 0.5f, 0.7f}, {0.1f, 0.1f, 0.12f}};

std::shared_ptr<engine::Texture> Swatch(const engine::Color& c, int size = 4) {
    auto t = std::make_shared<engine::Texture>(size, size, engine::TextureFormat::RGBA32, false);
    t->Fill(c);
    return t;
}
// The polish texture is also every paint canvas: its size is the painting's resolution.
constexpr int kPolishSize = 128;
}  // namespace

void LevelServices::AddPaintSwatches(ToolController& tools) {
    tools.paintTextureArr.clear();
    for (const engine::Color& c : kPaint) tools.paintTextureArr.push_back(Swatch(c));
    tools.polishTexture = Swatch({0.93f, 0.94f, 0.97f}, kPolishSize);
}

void LevelServices::Build(engine::World& world) {
    MainCamera* main = MainCamera::InstanceOrNull();
    engine::Camera* cam = main ? main->mCamera.Get() : nullptr;
    if (main && cam && !main->frontCamera) {
        // Tools and lifted parts draw above the appliance through this camera.
        cam->cullingMask &= ~(1 << ConstantVar::Layer::FrontItem);
        engine::GameObject* go = world.CreateObject("Front Camera", cam->transform());
        auto* front = go->AddComponent<engine::Camera>();
        front->fieldOfView = cam->fieldOfView;
        front->nearClipPlane = cam->nearClipPlane;
        front->clearFlags = engine::CameraClearFlags::Depth;
        front->cullingMask = 1 << ConstantVar::Layer::FrontItem;
        front->depth = cam->depth + 1;
        // Over the interface (drawn at 100), so parts waiting on the shelf show on it.
        front->overlayOrder = 200;
        main->frontCamera = front;
    } else if (!main) {
        engine::Log::Warning("LevelServices: no main camera; parts will not find their cameras");
    }

    engine::GameObject* input = world.CreateObject("InputReceiver");
    input->AddComponent<InputReceiver>();
    input->AddComponent<CommondController>();

    if (!EffectController::InstanceOrNull()) world.CreateObject("EffectController")->AddComponent<EffectController>();
    if (!SenseManager::InstanceOrNull()) world.CreateObject("SenseManager")->AddComponent<SenseManager>();

    if (!ToolController::InstanceOrNull()) {
        engine::GameObject* tc = world.CreateObject("ToolController");
        tc->SetActive(false);
        auto* tools = tc->AddComponent<ToolController>();
        AddPaintSwatches(*tools);
        tools->redMaterial = std::make_shared<engine::Material>("Standard");
        tools->redMaterial->SetMainColor({0.9f, 0.12f, 0.1f, 1});
        tc->SetActive(true);
    }

    // The HUD is a screen of the start scene; scenes without screens get a bare
    // one so parts still count their icons and find shelf slots.
    if (UIManager* ui = UIManager::InstanceOrNull(); ui && !ui->gameUI) {
        if (auto* hud = dynamic_cast<GameUI*>(ui->GetUI(UIType::GameUI)))
            ui->gameUI = hud;
        else
            ui->gameUI = world.CreateObject("GameUI")->AddComponent<GameUI>();
    }
}

}  // namespace game
