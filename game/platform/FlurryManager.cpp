/*
 * Turns typed game events into a title, a key and a value and hands them to
 * Platform::FlurryLogEventMap. The RecordFlurry overloads look up the enumerator's name, pack any
 * numbers into one decimal text and pass both to Send, which drops an event without a key. No
 * state is kept here, so the calls may come in any order.
 */
#include "game/platform/FlurryManager.h"

#include <array>

#include "engine/core/Log.h"
#include "game/platform/Platform.h"

namespace game {
namespace {

template <size_t N, class E>
std::string_view NameIn(const std::array<std::string_view, N>& names, E v) {
    // The cast to size_t turns a negative value into a huge index, so the one comparison below
    // rejects both ends of the range.
    auto i = static_cast<size_t>(static_cast<int>(v));
    return i < N ? names[i] : std::string_view{};
}

// An out-of-range value has no name: nothing is sent rather than an empty key.
void Send(std::string_view title, std::string_view key, const std::string& value) {
    if (key.empty()) {
        engine::Log::Error("FlurryManager: event \"{}\" with an unknown key; not sent", title);
        return;
    }
    Platform::FlurryLogEventMap(std::string(title), std::string(key), value);
}

}  // namespace

std::string_view FlurryManager::Name(Ads v) {
    // The enumerator's number is the index, so the names must stay in the order of the
    // enumeration.
    static constexpr std::array<std::string_view, 4> n{"Ads_VideoPlay", "Ads_VideoPlaySuccess", "Ads_VideoAppear",
                                                       "Ads_Interstitial"};
    return NameIn(n, v);
}
std::string_view FlurryManager::Name(Level v) {
    static constexpr std::array<std::string_view, 2> n{"Level_Start", "Level_Complete"};
    return NameIn(n, v);
}
std::string_view FlurryManager::Name(LevelPartPart v) {
    static constexpr std::array<std::string_view, 1> n{"Level"};
    return NameIn(n, v);
}
std::string_view FlurryManager::Name(Shop v) {
    static constexpr std::array<std::string_view, 7> n{"Screwdriver_Total",  "Color_Total",    "Screwdriver_Shop",
                                                       "Color_Shop",         "Screwdriver_KeyBox", "Color_LuckyBox",
                                                       "Color_Video"};
    return NameIn(n, v);
}
std::string_view FlurryManager::Name(SceneLevel v) {
    static constexpr std::array<std::string_view, 3> n{"FirePlace", "Furmiture", "Decorate"};
    return NameIn(n, v);
}
std::string_view FlurryManager::Name(PhoneQuality v) {
    static constexpr std::array<std::string_view, 5> n{"veryGood", "good", "middle", "pool", "veryPool"};
    return NameIn(n, v);
}

void FlurryManager::RecordFlurry(Ads flurryType, const std::string& value) { Send("Ads", Name(flurryType), value); }

void FlurryManager::RecordFlurry(Level flurryType, int level, int levelPart) {
    if (level > kLevelEventMaxLevel) return;
    // Level 3 with part 1 gives 3 * 100 + 1 + 1 = 302. Values of different levels stay apart while
    // levelPart is between 0 and 99.
    Send("Level", Name(flurryType), std::to_string(level * 100 + levelPart + 1));
}

void FlurryManager::RecordFlurry(LevelPartPart flurryType, int level, int levelPart, PartType partType) {
    if (level > kLevelPartPartEventMaxLevel) return;
    std::string_view name = Name(flurryType);
    // This must be caught before the level is appended: an empty name plus "4" would be a
    // non-empty key and would pass the check in Send.
    if (name.empty()) return Send("LevelPartPart", name, "");
    // For level 4, part 2 and part type 3 the key is "Level4" and the value 2 * 1000 + 3 + 1001 =
    // 3004.
    Send("LevelPartPart", std::string(name) + std::to_string(level),
         std::to_string(levelPart * 1000 + static_cast<int>(partType) + 1001));
}

void FlurryManager::RecordFlurry(Shop flurryType, int id) {
    Send("Shop", Name(flurryType), id < 0 ? std::string("times") : std::to_string(id));
}

void FlurryManager::RecordFlurry(SceneLevel flurryType, int step) {
    Send("SceneLevel", Name(flurryType), std::to_string(step));
}

void FlurryManager::RecordFlurry(PhoneQuality flurryType) {
    std::string_view name = Name(flurryType);
    // Here the name is the value and the key is fixed, so Send could not notice an unknown name.
    // Passing the empty name as the key makes it log and drop the event.
    if (name.empty()) return Send("PhoneQulity", name, "");
    Send("PhoneQulity", "quality", std::string(name));
}

}  // namespace game
