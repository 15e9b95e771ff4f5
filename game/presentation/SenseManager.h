#pragma once
// Sound and vibration for the whole game, honouring the player's two settings.
// A switched-off channel turns play and vibrate requests into no-ops; stop
// requests always act, so a loop that began before the switch can still end.
#include <map>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "game/flow/MSingleton.h"

namespace game {

class SenseManager : public MSingleton<SenseManager> {
public:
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

    bool isOpenSound = true;
    bool isOpenHaptic = true;
    int vibrateMillSecond = 50;
    int amlitude = 20;
    std::vector<long long> vibrateTimingsArr{30, 100};
    std::vector<int> vibrateAmlitudeArr{10, 0};
    std::vector<long long> gentleVibrateTimingsArr{30, 100};
    std::vector<int> gentleVibrateAmlitudeArr{10, 0};
    int repeat = 0;

    bool IsSoundOn() const { return isOpenSound; }
    bool IsHapticOn() const { return isOpenHaptic; }
    void SetSound();
    void SetHaptic();

    void Vibrate();
    void Vibrate(float delay);
    void VibrateRepeat();
    void GentleVibrateRepeat();
    void StopVibrate();

    const char* TypeName() const override { return "SenseManager"; }
    static void DeclareFields(engine::reflect::RecordBuilder<SenseManager>& b);

protected:
    void Awake() override;
};

}  // namespace game
