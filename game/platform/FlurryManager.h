#pragma once
// Analytics events: one title, one parameter key and one parameter value per
// event, sent through Platform::FlurryLogEventMap. Each event family has its
// own enumeration whose value names are the parameter keys.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/data/PartType.h"

namespace game {

class FlurryManager : public engine::ComponentOf<FlurryManager> {
public:
    enum class Ads { Ads_VideoPlay = 0, Ads_VideoPlaySuccess = 1, Ads_VideoAppear = 2, Ads_Interstitial = 3 };
    enum class Level { Level_Start = 0, Level_Complete = 1 };
    enum class LevelPartPart { Level = 0 };
    enum class Shop {
        Screwdriver_Total = 0,
        Color_Total = 1,
        Screwdriver_Shop = 2,
        Color_Shop = 3,
        Screwdriver_KeyBox = 4,
        Color_LuckyBox = 5,
        Color_Video = 6,
    };
    enum class SceneLevel { FirePlace = 0, Furmiture = 1, Decorate = 2 };
    enum class PhoneQuality { veryGood = 0, good = 1, middle = 2, pool = 3, veryPool = 4 };

    // Levels above these bounds send no level or level-part events.
    static constexpr int kLevelEventMaxLevel = 13;
    static constexpr int kLevelPartPartEventMaxLevel = 6;

    static void RecordFlurry(Ads flurryType, const std::string& value);
    // Value: level × 100 + levelPart + 1.
    static void RecordFlurry(Level flurryType, int level, int levelPart);
    // Key: "Level" + level; value: levelPart × 1000 + partType + 1001.
    static void RecordFlurry(LevelPartPart flurryType, int level, int levelPart, PartType partType);
    // Value: id in decimal, or "times" when id < 0.
    static void RecordFlurry(Shop flurryType, int id);
    static void RecordFlurry(SceneLevel flurryType, int step);
    static void RecordFlurry(PhoneQuality flurryType);

    // The value names, as sent ("" for a value outside the enumeration).
    static std::string_view Name(Ads v);
    static std::string_view Name(Level v);
    static std::string_view Name(LevelPartPart v);
    static std::string_view Name(Shop v);
    static std::string_view Name(SceneLevel v);
    static std::string_view Name(PhoneQuality v);
};

}  // namespace game
