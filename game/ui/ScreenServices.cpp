/*
 * Supplies the working defaults for the screens' services and the one shared set that callers read
 * and overwrite. Get returns a reference into the process state, so a function assigned there
 * serves every later caller. PlaySound, Vibrate and View test for an empty function before calling
 * it.
 */
#include "game/ui/ScreenServices.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"

namespace game {
namespace {

// Leaves playGame, setDevSwitch and upgradeTest empty, so callers must test those before calling
// them.
ScreenServices MakeDefaults() {
    ScreenServices s;
    // The camera functions share this one value, so a switch made through one is seen by
    // cameraView, even in a copy of the struct.
    auto view = std::make_shared<ScreenServices::CameraView>(ScreenServices::CameraView::scene);
    s.cameraView = [view] { return *view; };
    // The view changes before the completion runs, so a completion that asks for it gets the new
    // one.
    s.changeToGameView = [view](std::function<void()> done) {
        *view = ScreenServices::CameraView::game;
        if (done) done();
    };
    s.changeToSceneView = [view](std::function<void()> done) {
        *view = ScreenServices::CameraView::scene;
        if (done) done();
    };
    s.sceneViewImmediately = [view] { *view = ScreenServices::CameraView::scene; };
    s.cameraListen = [](bool) {};
    s.playSound = [](const std::string&) {};
    s.vibrate = [] {};
    using engine::SavedSettings;
    using Prefs = ConstantVar::Prefs;
    s.isSoundOn = [] { return SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SoundData, SavedKeys::SoundDefault)); };
    s.isHapticOn = [] { return SavedKeys::IsOn(SavedSettings::GetInt(Prefs::HapicData, SavedKeys::HapicDefault)); };
    // Reads with the same default as isSoundOn, so the first flip with nothing saved still
    // reverses what the player was shown.
    s.setSound = [] {
        bool on = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SoundData, SavedKeys::SoundDefault));
        SavedSettings::SetInt(Prefs::SoundData, on ? SavedKeys::Off : SavedKeys::On);
    };
    s.setHaptic = [] {
        bool on = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::HapicData, SavedKeys::HapicDefault));
        SavedSettings::SetInt(Prefs::HapicData, on ? SavedKeys::Off : SavedKeys::On);
    };
    s.nextStorePrice = [] { return std::optional<int>{}; };
    s.upgradeStates = [] { return std::vector<int>{}; };
    s.isFirstOpen = [] { return true; };
    s.quitApplication = [] { engine::Log::Info("quit requested"); };
    return s;
}

// A fresh slot (as the process reset makes) holds the stand-ins again.
struct Slot {
    ScreenServices services = MakeDefaults();
};

}  // namespace

ScreenServices& ScreenServices::Get() { return engine::ProcessState::Of<Slot>("ScreenServices").services; }

void ScreenServices::PlaySound(const std::string& name) {
    if (auto& f = Get().playSound) f(name);
}

void ScreenServices::Vibrate() {
    if (auto& f = Get().vibrate) f();
}

ScreenServices::CameraView ScreenServices::View() {
    auto& f = Get().cameraView;
    return f ? f() : CameraView::scene;
}

}  // namespace game
