/*
 * Declares the singleton that turns a sound type into a playing clip and a vibration request into
 * a platform call. SoundTypeDic leads from type to clip, and three kinds of channel play them: one
 * for polishing, one for loops and a growing pool for one-shots. The authored fields are read in
 * Awake or at each request, so the object has to be awake before its first use.
 */
#pragma once
// Sound and vibration for the whole game, honouring the player's two settings.
// A switched-off channel turns play and vibrate requests into no-ops; stop
// requests always act, so a loop that began before the switch can still end.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"
#include "game/base/MSingleton.h"

namespace engine {
class GameObject;
namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio
}  // namespace engine

namespace game {

class SenseManager : public MSingleton<SenseManager> {
public:
    // The values are spelled out and have gaps, so a new type can be added without shifting the
    // others. It also needs an entry in the name list below, which Awake walks to load default
    // clips.
    enum class SoundType {
        AirCondition = 0,
        Audio = 1,
        Microwave = 2,
        Refrigerator = 3,
        Television = 4,
        WashingMachine = 5,
        Brush = 10,
        Film = 11,
        Painting = 12,
        Place = 13,
        Polish_Start = 14,
        Polishing = 15,
        Screw_Over = 16,
        Screwing = 17,
        Button = 20,
        ColorRibbonBoom = 21,
        LuckyboxOpen = 22,
        Percent = 23,
        ChooseSkin = 24,
        ChooseSkinRandom = 25,
        GetMoney = 26,
        GetNewAppliance = 27,
        ShowBonusUI = 28,
        Upgrade = 29,
        FixedShape = 30,
        GetKey = 31,
        BestReward = 32,
    };

    // Which clip a sound type plays (a resource path such as "Sounds/Place").
    struct AudioClipData {
        SoundType soundType = SoundType::Button;
        std::string audioClip;
        static void DeclareFields(engine::reflect::RecordBuilder<AudioClipData>& b);
    };
    // The clip path of a type when the scene lists none: "Sounds/" + its name.
    static std::string DefaultClipPath(SoundType type);

    // Defaults only: Awake replaces both switches with the saved settings.
    bool isOpenSound = true;
    bool isOpenHaptic = true;
    int vibrateMillSecond = 50;
    int amlitude = 20;
    // The two arrays are passed together as one pattern: by default 30 stands beside amplitude 10,
    // and 100 beside 0. Change them in step.
    std::vector<long long> vibrateTimingsArr{30, 100};
    std::vector<int> vibrateAmlitudeArr{10, 0};
    std::vector<long long> gentleVibrateTimingsArr{30, 100};
    std::vector<int> gentleVibrateAmlitudeArr{10, 0};
    // Shared by both patterns, so changing it affects VibrateRepeat and GentleVibrateRepeat alike.
    int repeat = 0;
    // Holds only clips that loaded; a missing type means silence and a warning.
    std::map<SoundType, std::shared_ptr<engine::audio::AudioClip>> SoundTypeDic;
    // An empty list means default paths for every type. One entry is enough to turn the defaults
    // off, and types left out then have no sound.
    std::vector<AudioClipData> audioClipData;
    engine::Ref<engine::audio::AudioSource> loopAudioSource;
    std::vector<engine::Ref<engine::audio::AudioSource>> currAudioSources;
    // Left empty, it becomes this component's own object in Awake.
    engine::Ref<engine::GameObject> audioSourceRoot;
    engine::Ref<engine::audio::AudioSource> polishAudioSource;

    bool IsSoundOn() const { return isOpenSound; }
    bool IsHapticOn() const { return isOpenHaptic; }
    // Both setters take no value: each call flips its switch and stores the result.
    void SetSound();
    void SetHaptic();

    void PlaySound(SoundType type);
    void PlayLoopSound(SoundType type);
    void StopLoopSound();
    void PlayPolishSound();
    void StopPolishingSound();

    void Vibrate();
    void Vibrate(float delay);
    void VibrateRepeat();
    void GentleVibrateRepeat();
    void StopVibrate();

    static void DeclareFields(engine::reflect::RecordBuilder<SenseManager>& b);

protected:
    void Awake() override;

private:
    void PlayPolishSoundLoop();
    // Returns a new silent source that is in no list yet; the caller has to keep it.
    engine::audio::AudioSource* AddChannel();
    // Null when the type has no clip, so callers must test it.
    std::shared_ptr<engine::audio::AudioClip> ClipOf(SoundType type) const;
};

}  // namespace game

RB_ENUM_NAMES(game::SenseManager::SoundType, {"AirCondition", game::SenseManager::SoundType::AirCondition},
              {"Audio", game::SenseManager::SoundType::Audio}, {"Microwave", game::SenseManager::SoundType::Microwave},
              {"Refrigerator", game::SenseManager::SoundType::Refrigerator},
              {"Television", game::SenseManager::SoundType::Television},
              {"WashingMachine", game::SenseManager::SoundType::WashingMachine},
              {"Brush", game::SenseManager::SoundType::Brush}, {"Film", game::SenseManager::SoundType::Film},
              {"Painting", game::SenseManager::SoundType::Painting}, {"Place", game::SenseManager::SoundType::Place},
              {"Polish_Start", game::SenseManager::SoundType::Polish_Start},
              {"Polishing", game::SenseManager::SoundType::Polishing},
              {"Screw_Over", game::SenseManager::SoundType::Screw_Over},
              {"Screwing", game::SenseManager::SoundType::Screwing}, {"Button", game::SenseManager::SoundType::Button},
              {"ColorRibbonBoom", game::SenseManager::SoundType::ColorRibbonBoom},
              {"LuckyboxOpen", game::SenseManager::SoundType::LuckyboxOpen},
              {"Percent", game::SenseManager::SoundType::Percent},
              {"ChooseSkin", game::SenseManager::SoundType::ChooseSkin},
              {"ChooseSkinRandom", game::SenseManager::SoundType::ChooseSkinRandom},
              {"GetMoney", game::SenseManager::SoundType::GetMoney},
              {"GetNewAppliance", game::SenseManager::SoundType::GetNewAppliance},
              {"ShowBonusUI", game::SenseManager::SoundType::ShowBonusUI},
              {"Upgrade", game::SenseManager::SoundType::Upgrade},
              {"FixedShape", game::SenseManager::SoundType::FixedShape},
              {"GetKey", game::SenseManager::SoundType::GetKey},
              {"BestReward", game::SenseManager::SoundType::BestReward})
