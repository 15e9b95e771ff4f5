#include "game/flow/LevelServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/appliance/CommondController.h"
#include "game/appliance/InputReceiver.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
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
constexpr engine::Color kPolish{0.93f, 0.94f, 0.97f};

// Polished metal mirrors the room, and the lit shader has no reflections to
// show it: two soft diagonal bands of the darker room and fine brushed lines
// are drawn into the polish itself so a finished piece reads as polished, not
// as flat grey. The bottom rows stay the plain polish colour, the colour the
// polisher stamps (read at texel 1,1).
std::shared_ptr<engine::Texture> PolishSheen(int size) {
    auto t = std::make_shared<engine::Texture>(size, size, engine::TextureFormat::RGBA32, false);
    const engine::Color room{0.5f, 0.54f, 0.62f};
    auto band = [](float d, float width) { return std::exp(-(d * d) / (width * width)); };
    std::vector<engine::Color32> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        // Brushed lines: each row a shade lighter or darker, none on the stamped rows.
        const uint32_t h = static_cast<uint32_t>(y) * 2654435761u;
        const float line = y < 3 ? 0.0f : (static_cast<float>((h >> 16) & 0xff) / 255.0f - 0.5f) * 0.05f;
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float d = u * 0.55f + v * 0.8f;
            float dark = y < 3 ? 0.0f : 0.55f * band(d - 0.78f, 0.1f) + 0.3f * band(d - 1.05f, 0.05f);
            dark = std::clamp(dark, 0.0f, 1.0f);
            const engine::Color c{std::clamp(kPolish.r + (room.r - kPolish.r) * dark + line, 0.0f, 1.0f),
                                  std::clamp(kPolish.g + (room.g - kPolish.g) * dark + line, 0.0f, 1.0f),
                                  std::clamp(kPolish.b + (room.b - kPolish.b) * dark + line, 0.0f, 1.0f), 1.0f};
            px[static_cast<size_t>(y) * size + x] = engine::Color32::From(c);
        }
    }
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}
}  // namespace

void LevelServices::AddPaintSwatches(ToolController& tools) {
    tools.paintTextureArr.clear();
    for (const engine::Color& c : kPaint) tools.paintTextureArr.push_back(Swatch(c));
    tools.polishTexture = PolishSheen(kPolishSize);
}

void LevelServices::AddSkinIcons(ToolController& tools) {
    // The store's pictures of the screwdriver skins are drawn with the interface sprites.
    tools.skinItemSpriteDataList.clear();
    for (int id : DataManager::GetToolSkinIDList())
        if (ToolSkinData* skin = DataManager::GetToolSkin(id); skin && skin->toolID == ToolController::screwDriverToolID)
            tools.skinItemSpriteDataList.push_back({id, "UI/Skin" + std::to_string(id)});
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
        AddSkinIcons(*tools);
        tools->redMaterial = std::make_shared<engine::Material>("Standard");
        tools->redMaterial->SetMainColor({0.9f, 0.12f, 0.1f, 1});
        tc->SetActive(true);
    }

    // The HUD is a screen of the start scene; scenes without screens get a bare
    // one so parts still count their icons and find shelf slots.
    // A HUD still to be laid out is the manager's to set when it is built.
    if (UIManager* ui = UIManager::InstanceOrNull(); ui && !ui->gameUI && !ui->IsWaiting(UIType::GameUI)) {
        if (auto* hud = dynamic_cast<GameUI*>(ui->GetUI(UIType::GameUI)))
            ui->gameUI = hud;
        else
            ui->gameUI = world.CreateObject("GameUI")->AddComponent<GameUI>();
    }
}

}  // namespace game
