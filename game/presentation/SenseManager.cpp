#include "game/presentation/SenseManager.h"

#include "engine/store/SettingsStore.h"
#include "game/data/ConstantVar.h"
#include "game/platform/Platform.h"

namespace game {

using engine::SavedSettings;
using Prefs = ConstantVar::Prefs;

void SenseManager::DeclareFields(engine::reflect::RecordBuilder<SenseManager>& b) {
    b.Field("vibrateMillSecond", &SenseManager::vibrateMillSecond)
        .Field("amlitude", &SenseManager::amlitude)
        .Field("vibrateTimingsArr", &SenseManager::vibrateTimingsArr)
        .Field("vibrateAmlitudeArr", &SenseManager::vibrateAmlitudeArr)
        .Field("gentleVibrateTimingsArr", &SenseManager::gentleVibrateTimingsArr)
        .Field("gentleVibrateAmlitudeArr", &SenseManager::gentleVibrateAmlitudeArr)
        .Field("repeat", &SenseManager::repeat);
}

void SenseManager::Awake() {
    MSingleton<SenseManager>::Awake();
    isOpenSound = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SoundData, SavedKeys::SoundDefault));
    isOpenHaptic = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::HapicData, SavedKeys::HapicDefault));
}

void SenseManager::SetSound() {
    isOpenSound = !isOpenSound;
    SavedSettings::SetInt(Prefs::SoundData, isOpenSound ? SavedKeys::On : SavedKeys::Off);
}

void SenseManager::SetHaptic() {
    isOpenHaptic = !isOpenHaptic;
    SavedSettings::SetInt(Prefs::HapicData, isOpenHaptic ? SavedKeys::On : SavedKeys::Off);
}

void SenseManager::Vibrate() {
    if (!isOpenHaptic) return;
    Platform::Vibrate(vibrateMillSecond, amlitude);
}

void SenseManager::Vibrate(float delay) {
    if (delay <= 0) return;
    Invoke("Vibrate", delay, [this] { Vibrate(); });
}

void SenseManager::VibrateRepeat() {
    if (!isOpenHaptic) return;
    Platform::Vibrate_Arr(vibrateTimingsArr, vibrateAmlitudeArr, repeat);
}

void SenseManager::GentleVibrateRepeat() {
    if (!isOpenHaptic) return;
    Platform::Vibrate_Arr(gentleVibrateTimingsArr, gentleVibrateAmlitudeArr, repeat);
}

void SenseManager::StopVibrate() { Platform::CancelVibrate(); }

}  // namespace game
