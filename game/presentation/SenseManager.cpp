/*
 * Plays sounds through audio sources on one root object and forwards vibration requests to the
 * platform, with a saved switch for each. Awake comes first: it reads the switches, fills the clip
 * table and shares out the sources already on the root. A play request then passes the switch,
 * finds its clip and takes a channel, adding one where none is free. The polish sound runs in two
 * phases joined by a delayed call, so stopping it means cancelling that call too.
 */
#include "game/presentation/SenseManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/platform/Platform.h"

namespace game {

using engine::SavedSettings;
using engine::audio::AudioClip;
using engine::audio::AudioSource;
using Prefs = ConstantVar::Prefs;

// The two switches are not listed, because Awake takes them from the saved settings.
void SenseManager::DeclareFields(engine::reflect::RecordBuilder<SenseManager>& b) {
    b.Field("vibrateMillSecond", &SenseManager::vibrateMillSecond)
        .Field("amlitude", &SenseManager::amlitude)
        .Field("vibrateTimingsArr", &SenseManager::vibrateTimingsArr)
        .Field("vibrateAmlitudeArr", &SenseManager::vibrateAmlitudeArr)
        .Field("gentleVibrateTimingsArr", &SenseManager::gentleVibrateTimingsArr)
        .Field("gentleVibrateAmlitudeArr", &SenseManager::gentleVibrateAmlitudeArr)
        .Field("repeat", &SenseManager::repeat)
        .Field("audioClipData", &SenseManager::audioClipData)
        .Field("audioSourceRoot", &SenseManager::audioSourceRoot);
}

void SenseManager::AudioClipData::DeclareFields(engine::reflect::RecordBuilder<AudioClipData>& b) {
    b.Field("soundType", &AudioClipData::soundType).Field("audioClip", &AudioClipData::audioClip);
}

std::string SenseManager::DefaultClipPath(SoundType type) {
    return "Sounds/" + engine::reflect::TypeOf<SoundType>().EnumName(static_cast<int>(type));
}

void SenseManager::Awake() {
    MSingleton<SenseManager>::Awake();
    isOpenSound = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::SoundData, SavedKeys::SoundDefault));
    isOpenHaptic = SavedKeys::IsOn(SavedSettings::GetInt(Prefs::HapicData, SavedKeys::HapicDefault));

    SoundTypeDic.clear();
    // Without an authored list, every named type is tried at its default path. A type whose file
    // does not load stays out of the table, and ClipOf warns when it is asked for.
    if (audioClipData.empty()) {
        for (const auto& [name, type] : engine::reflect::EnumNames<SoundType>::Values())
            if (auto clip = AudioClip::Load(DefaultClipPath(type))) SoundTypeDic[type] = clip;
    }
    for (size_t i = 0; i < audioClipData.size(); ++i) {
        const AudioClipData& d = audioClipData[i];
        // The first clip that loads wins. An entry whose clip failed to load leaves the type open
        // for a later entry.
        if (SoundTypeDic.count(d.soundType)) {
            engine::Log::Warning("SenseManager: audioClipData[{}]: a second clip for {} is ignored", i,
                                 DefaultClipPath(d.soundType));
            continue;
        }
        if (auto clip = AudioClip::Load(d.audioClip)) SoundTypeDic[d.soundType] = clip;
    }

    if (!audioSourceRoot) audioSourceRoot = gameObject();
    std::vector<AudioSource*> sources = audioSourceRoot->GetComponents<AudioSource>();
    for (AudioSource* s : sources) s->Stop();
    // The order of the sources on the root decides their roles: first polish, second loop, the
    // rest one-shots. With a single source the loop channel is added; with none, the polish
    // channel waits until PlayPolishSound needs it.
    polishAudioSource = sources.size() > 0 ? sources[0] : nullptr;
    loopAudioSource = sources.size() > 1 ? sources[1] : AddChannel();
    currAudioSources.clear();
    for (size_t i = 2; i < sources.size(); ++i) currAudioSources.emplace_back(sources[i]);
}

AudioSource* SenseManager::AddChannel() {
    engine::GameObject* root = audioSourceRoot ? audioSourceRoot.Get() : gameObject();
    auto* s = root->AddComponent<AudioSource>();
    s->playOnAwake = false;
    return s;
}

std::shared_ptr<AudioClip> SenseManager::ClipOf(SoundType type) const {
    auto it = SoundTypeDic.find(type);
    if (it != SoundTypeDic.end()) return it->second;
    engine::Log::Warning("SenseManager: no clip for {}", DefaultClipPath(type));
    return nullptr;
}

// A busy channel is not cut off: if all are playing, the pool grows by one. Three overlapping
// sounds on an empty pool leave three channels, which later calls reuse.
void SenseManager::PlaySound(SoundType type) {
    if (!isOpenSound) return;
    auto clip = ClipOf(type);
    if (!clip) return;
    AudioSource* free = nullptr;
    for (auto& s : currAudioSources)
        if (s && !s->IsPlaying()) {
            free = s.Get();
            break;
        }
    if (!free) {
        free = AddChannel();
        currAudioSources.emplace_back(free);
    }
    // A reused source may have been authored as looping, and then it would not become idle again.
    free->loop = false;
    free->SetClip(clip);
    free->Play();
}

void SenseManager::PlayLoopSound(SoundType type) {
    if (!isOpenSound) return;
    auto clip = ClipOf(type);
    if (!clip) return;
    if (!loopAudioSource) loopAudioSource = AddChannel();
    loopAudioSource->SetClip(clip);
    loopAudioSource->loop = true;
    loopAudioSource->Play();
}

// Stops act whatever the setting: a loop that began before sound was
// switched off must still end.
void SenseManager::StopLoopSound() {
    if (AudioSource* s = loopAudioSource.Get()) s->Stop();
}

void SenseManager::PlayPolishSound() {
    if (!isOpenSound) return;
    if (!polishAudioSource) polishAudioSource = AddChannel();
    auto clip = ClipOf(SoundType::Polish_Start);
    // A switch to the loop still pending from an earlier call would cut this start clip short.
    CancelInvoke("PlayPolishSoundLoop");
    if (!clip) {
        PlayPolishSoundLoop();
        return;
    }
    polishAudioSource->loop = false;
    polishAudioSource->SetClip(clip);
    polishAudioSource->Play();
    Invoke("PlayPolishSoundLoop", clip->Length(), [this] { PlayPolishSoundLoop(); });
}

void SenseManager::PlayPolishSoundLoop() {
    AudioSource* s = polishAudioSource.Get();
    auto clip = ClipOf(SoundType::Polishing);
    if (!s || !clip) return;
    s->loop = true;
    s->SetClip(clip);
    s->Play();
}

void SenseManager::StopPolishingSound() {
    // Stopping the source alone during the start clip would let the pending call begin the loop
    // afterwards.
    CancelInvoke("PlayPolishSoundLoop");
    if (AudioSource* s = polishAudioSource.Get()) s->Stop();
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
    // Zero or less requests nothing at all, not an immediate pulse. The haptic switch is read when
    // the delay ends, so turning it off meanwhile suppresses the pulse.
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
