/*
 * Picks the quality tier from the device's facts, applies its shadow settings, and then opens the
 * game. Start schedules StartGame and sets the quality at once, so the tier is stored in State
 * before the first level part loads. State is one process-wide record that the static methods
 * share, so they need no GameController instance.
 */
#include "game/flow/GameController.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/progress/LevelController.h"
#include "game/base/UtilityTool.h"
#include "game/platform/AdsController.h"
#include "game/platform/FlurryManager.h"
#include "game/platform/Platform.h"
#include "game/presentation/MainCamera.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

void CameraToSceneViewImmediately() {
    if (MainCamera* cam = MainCamera::InstanceOrNull())
        cam->ChangeToSceneViewImmediately();
    else
        engine::Log::Info("start-up: no main camera; no scene view");
}
void OpenLoadingScreen() {
    if (UIManager* ui = UIManager::InstanceOrNull())
        ui->OpenUI(UIType::LoadingUI);
    else
        engine::Log::Info("start-up: no screen manager; no loading screen");
}

}  // namespace

void GameController::Start() {
    Invoke("StartGame", kStartGameDelay, [this] { StartGame(); });
    SetQualityState();
    // Multi-touch needs no switch: the engine's input delivers one pointer only.
}

void GameController::SetQualityState() {
    DeviceFacts facts;
    facts.apiLevel = Platform::GetAPILevel();
    facts.memoryMb = Platform::GetPhoneMemory();
    // Not asked of the device here: it is whatever SetGraphicsMemoryMb stored, or 2048, so a
    // different value has to be set before this runs.
    facts.graphicsMemoryMb = State().graphicsMemoryMb;
    facts.model = Platform::GetPhoneModel();
    // Without a world the screen size keeps the defaults of DeviceFacts.
    if (engine::World* world = gameObject() ? gameObject()->GetWorld() : nullptr) {
        facts.screenWidth = world->screenWidth;
        facts.screenHeight = world->screenHeight;
    }
    QualityDecision d = QualityTier::Decide(facts);
    State().currQualityState = d.quality;
    State().isChangeNoReflectionMaterial = d.noReflectionMaterial;
    UtilityTool::Log(fmt::format("{}_{}_{}_{}_{}", QualityName(d.quality), facts.model, facts.apiLevel,
                                 facts.memoryMb, facts.graphicsMemoryMb));
    SetQuality(d.quality);
}

void GameController::SetQuality(Quality quality) {
    if (engine::SavedSettings::GetInt(SavedKeys::PhoneQualityRecorded, SavedKeys::PhoneQualityRecordedDefault) <= 0) {
        // The flag is saved before the report is sent, so later calls, even with another tier,
        // report nothing.
        engine::SavedSettings::SetInt(SavedKeys::PhoneQualityRecorded, 1);
        // Converted by number, so PhoneQuality must keep the same values as Quality.
        FlurryManager::RecordFlurry(static_cast<FlurryManager::PhoneQuality>(static_cast<int>(quality)));
    }
    ShadowSetting s = QualityTier::ShadowsFor(quality);
    if (s.shadowsOn) {
        engine::QualitySettings::Current().shadows = engine::ShadowQuality::All;
        // A tier with shadows but no resolution keeps the current one.
        if (s.resolution) engine::QualitySettings::Current().shadowResolution = *s.resolution;
    } else {
        engine::QualitySettings::Current().shadows = engine::ShadowQuality::Disable;  // the resolution stays as it was
    }
    engine::Log::Info("quality tier {}: shadows {}", QualityName(quality),
                      s.shadowsOn ? std::string(ShadowResolutionName(engine::QualitySettings::Current().shadowResolution))
                                  : std::string("off"));
}

void GameController::StartGame() {
    // The appliance is loaded before the broadcast, so listeners to OnStartGame run after
    // LoadAppliance has returned.
    LevelController::LoadAppliance(false);
    engine::EventCenter::Broadcast(ConstantVar::Messenger::OnStartGame);
    CameraToSceneViewImmediately();
    // Set before the loading screen opens, and true until PlayGame clears it.
    State().isFirstOpen = true;
    OpenLoadingScreen();
}

void GameController::HideFakeLoading() {
    Platform::HideFakeLoading();
    if (AdsController* ads = AdsController::Instance()) ads->ShowBanner();
}

GameController::StateData& GameController::State() { return engine::ProcessState::Of<StateData>("GameController"); }

}  // namespace game
