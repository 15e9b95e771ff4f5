/*
 * Applies a TestController's switches to the running scene once, and steps through the test
 * upgrade series. Update waits until an EnvironmentController exists, passes the TestController to
 * Run if there is one, and then disables the component. Run goes through the switches in a fixed
 * order, and a switch whose target is absent is skipped without stopping the later ones.
 * UpgradePackage, ChangeType and UpgradeTest all finish in UpdateEnvrionmentItems, which picks its
 * row from currTestUpgradeLevel and isUpgradeTestType1, so both must be set before it is called.
 */
#include "game/flow/DevStartActions.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/base/UtilityTool.h"
#include "game/data/DataManager.h"
#include "game/devtools/TestController.h"
#include "game/presentation/EnvironmentController.h"
#include "game/presentation/MainCamera.h"
#include "game/tools/ToolController.h"
#include "game/ui/CurrencyController.h"

namespace game {
namespace {

void Step(std::string_view name) { engine::Log::Info("developer start: {}", name); }

std::shared_ptr<engine::Texture> Filled(int w, int h, const engine::Color& c, const std::string& name) {
    auto t = std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32, false);
    t->SetName(name);
    t->Fill(c);
    t->Apply(false);
    return t;
}

void GreenBackground(TestController& dev) {
    Step("green background");
    for (auto& item : dev.sceneItem)
        if (engine::GameObject* go = item.Get()) go->SetActive(false);
    MainCamera* main = MainCamera::InstanceOrNull();
    engine::Camera* cam = main ? main->mCamera.Get() : nullptr;
    // The scene items are already hidden by now; without a camera only the colour change is
    // skipped.
    if (!cam) {
        engine::Log::Warning("developer start: isGreenBg without a main camera; the background stays");
        return;
    }
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = dev.greenColor;
}

void UpgradePackage(TestController& dev) {
    Step("workshop upgrade presentation");
    if (MainCamera* main = MainCamera::InstanceOrNull()) {
        main->sceneCameraPos = dev.upgradeCameraData.upgradeCameraPos;
        main->sceneCameraEul = dev.upgradeCameraData.upgradeCameraEul;
        // Already looking at the room: look from the new place at once.
        if (main->CurrState() == MainCamera::State::scene) main->ChangeToSceneViewImmediately();
    }
    if (EnvironmentController* env = EnvironmentController::InstanceOrNull()) env->ClearAllSceneItem();
    // The series has to be chosen before the update below, which looks its row up by this flag.
    // The level is left as it was.
    dev.isUpgradeTestType1 = true;
    DevStartActions::UpdateEnvrionmentItems(dev);
}

void PaintBlack(TestController& dev) {
    std::string error;
    auto source = engine::Resources::Load<engine::Texture>(dev.blackTexture, &error);
    if (!source) {
        engine::Log::Error("developer start: isPaintBlack: blackTexture \"{}\" cannot be loaded ({})", dev.blackTexture,
                           error);
        return;
    }
    ToolController* tools = ToolController::InstanceOrNull();
    // Slot 3 is replaced, so the array needs at least four entries; three or fewer end here with
    // the old textures untouched.
    if (!tools || static_cast<int>(tools->paintTextureArr.size()) <= DevStartActions::kPaintBlackIndex) {
        engine::Log::Error("developer start: isPaintBlack: the tool controller has no paint texture {}",
                           DevStartActions::kPaintBlackIndex);
        return;
    }
    Step("black paint");
    // Samples texel (1,1). The clamp keeps a source one texel wide or high in range by reading
    // column or row 0 instead.
    const engine::Color c = source->GetPixel(std::min(1, source->Width() - 1), std::min(1, source->Height() - 1));
    // Puts a new texture into the slot instead of painting the old one, so anyone still holding
    // the old pointer keeps the old picture.
    tools->paintTextureArr[DevStartActions::kPaintBlackIndex] =
        Filled(DevStartActions::kPaintBlackSize, DevStartActions::kPaintBlackSize, c, "paint black");
}

void PaintColors(TestController& dev) {
    ToolController* tools = ToolController::InstanceOrNull();
    if (!tools) return;
    // All or nothing: the loop below reads one colour per texture by index, so seven colours for
    // eight textures change none. Surplus colours are ignored.
    if (dev.tempPaintColor.size() < tools->paintTextureArr.size()) {
        engine::Log::Warning("developer start: freeSetPaintColor: tempPaintColor has {} colours for {} paint textures; "
                             "the paint colours stay",
                             dev.tempPaintColor.size(), tools->paintTextureArr.size());
        return;
    }
    Step("paint colours");
    for (size_t i = 0; i < tools->paintTextureArr.size(); ++i) {
        const auto& old = tools->paintTextureArr[i];
        // Each replacement keeps the size of the texture it replaces; an empty slot gets a single
        // texel.
        const int w = old ? old->Width() : 1, h = old ? old->Height() : 1;
        tools->paintTextureArr[i] = Filled(w, h, dev.tempPaintColor[i], fmt::format("paint colour {}", i));
    }
}

void AudioMaterial(TestController& dev) {
    std::string error;
    auto mat = engine::Resources::Load<engine::Material>(dev.audioMat, &error);
    // The texture is tried only once the material has loaded, so error describes whichever of the
    // two failed first.
    auto tex = mat ? engine::Resources::Load<engine::Texture>(dev.audioChangeToMainTex, &error) : nullptr;
    if (!mat || !tex) {
        engine::Log::Error("developer start: isChangeAudioMatTex: audioMat \"{}\" / audioChangeToMainTex \"{}\": {}",
                           dev.audioMat, dev.audioChangeToMainTex, error);
        return;
    }
    Step("speaker material");
    mat->SetMainTexture(tex);
}

}  // namespace

void DevStartActions::Run(TestController& dev) {
    // Tops up to moneyCount, not by it: with 300 coins and a moneyCount of 1000, 700 are earned. A
    // balance at or above the target stays as it is.
    if (dev.endlessMoney && CurrencyController::GetMoney() < dev.moneyCount) {
        Step("coins topped up");
        CurrencyController::EarnMoney(dev.moneyCount - CurrencyController::GetMoney(), true);
    }
    if (dev.endlessKey) {
        Step("keys granted");
        // Unlike the coins, this looks at no balance: three keys are added on every run.
        CurrencyController::EarnKey(3);
    }
    if (dev.isGreenBg) GreenBackground(dev);
    if (dev.isUpgradePackage) UpgradePackage(dev);
    if (dev.isPaintBlack && !dev.blackTexture.empty()) PaintBlack(dev);
    // Runs after the black paint and covers slot 3 too. With both switches on and enough colours,
    // slot 3 ends up in tempPaintColor[3], at the size the black texture gave it.
    if (dev.freeSetPaintColor) PaintColors(dev);
    if (dev.isChangeAudioMatTex) AudioMaterial(dev);
}

void DevStartActions::UpdateEnvrionmentItems(TestController& dev) {
    game::UpgradeTest* row = DataManager::GetUpgradeTestItem(dev.currTestUpgradeLevel, dev.isUpgradeTestType1);
    EnvironmentController* env = EnvironmentController::InstanceOrNull();
    if (!row || !env) return;
    // The environment counts types from 0 and the row from 1, so type 0 shows the list of
    // GetTypeId(1). A type with no list gets no update.
    for (int type = 0; type < EnvironmentController::UpgradeTypeCount; ++type)
        if (const std::vector<int>* ids = row->GetTypeId(type + 1)) env->UpdateSceneItem(*ids, type);
    UtilityTool::Log(fmt::format("test upgrade series {} level {}", dev.isUpgradeTestType1 ? 1 : 2,
                                 dev.currTestUpgradeLevel));
}

void DevStartActions::ChangeType(TestController& dev, bool isOn) {
    // Choosing the series already shown returns before the reset, so the current level is not
    // lost.
    if (isOn == dev.isUpgradeTestType1) return;
    dev.isUpgradeTestType1 = isOn;
    dev.currTestUpgradeLevel = 1;
    if (EnvironmentController* env = EnvironmentController::InstanceOrNull()) env->ClearAllSceneItem();
    UpdateEnvrionmentItems(dev);
}

void DevStartActions::UpgradeTest(TestController& dev) {
    game::UpgradeTest* row = DataManager::GetUpgradeTestItem(dev.currTestUpgradeLevel, dev.isUpgradeTestType1);
    if (!row) return;
    const int spend = row->spend;
    if (CurrencyController::GetMoney() < spend) return;
    CurrencyController::CostMoney(spend, true);
    // The price paid was that of the level being left; the items shown next belong to the new one.
    // With a maximum of 5, buying at level 5 gives 6, which wraps to 1.
    if (++dev.currTestUpgradeLevel > DataManager::GetMaxUpgradeTestLevel(dev.isUpgradeTestType1))
        dev.currTestUpgradeLevel = 1;
    UpdateEnvrionmentItems(dev);
    EnvironmentController* env = EnvironmentController::InstanceOrNull();
    if (engine::GameObject* fx = env ? env->GetUpgradeEffect() : nullptr) {
        // Switched off while it is moved and then on again, so that the effect starts afresh at
        // its new place even if it was still active.
        fx->SetActive(false);
        fx->transform()->SetLocalPosition(kTestEffectPos);
        fx->transform()->SetLocalEulerAngles(kTestEffectEul);
        fx->transform()->SetLocalScale(engine::Vec3(kTestEffectScale));
        fx->SetActive(true);
    }
}

void DevStartActions::Update() {
    if (ran_) return;
    // The switches reach the workshop, so they wait for the room to be loaded.
    if (!EnvironmentController::InstanceOrNull()) return;
    // Set even when no TestController is found, so one that appears later is not picked up by this
    // component.
    ran_ = true;
    if (TestController* dev = TestController::InstanceOrNull()) Run(*dev);
    SetEnabled(false);
}

}  // namespace game
