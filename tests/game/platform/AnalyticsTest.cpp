/*
 * Pins down the title, key and value that the FlurryManager::RecordFlurry overloads hand to the
 * native layer. A table pairs a recording call with the event it must produce, or with none when
 * the value is out of bounds. The calls pass through a real Platform component into a recording
 * fake, and Sent() turns what the fake holds into Event values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/platform/FlurryManager.h"
#include "tests/support/PlatformTestKit.h"

using namespace game;
using F = FlurryManager;

namespace {

// The defaulted comparison goes member by member, which lets EXPECT_EQ compare whole lists of
// events.
struct Event {
    std::string title, key, value;
    bool operator==(const Event&) const = default;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeActivity::SetCurrent(native);
        world.CreateObject(Platform::kObjectName)->AddComponent<Platform>();
    }
    // Empties the record as it reads it, so a second call returns just what was sent since the
    // first. A native call other than flurryLogEventMap fails the test here, even if the caller
    // expects no events.
    std::vector<Event> Sent() {
        std::vector<Event> out;
        for (auto& c : native->calls) {
            EXPECT_EQ(c.method, "flurryLogEventMap");
            EXPECT_EQ(c.args.size(), 3u);
            // EXPECT_EQ does not stop the function, so this guard keeps a call with too few
            // arguments from being indexed below.
            if (c.args.size() != 3) continue;
            out.push_back({std::get<std::string>(c.args[0]), std::get<std::string>(c.args[1]),
                           std::get<std::string>(c.args[2])});
        }
        native->calls.clear();
        return out;
    }

    rbtest::PlatformSlate slate;
    engine::World world;
    std::shared_ptr<rbtest::RecordingNative> native = std::make_shared<rbtest::RecordingNative>();
};

struct Case {
    const char* what;
    std::function<void()> record;
    std::optional<Event> expected;  // none: nothing is sent
};

TEST_F(AnalyticsTest, EveryFamilySendsItsTitleKeyAndValue) {
    // Level values are level * 100 + part + 1: level 2 part 0 gives 201, level 13 part 4 gives
    // 1305, and level 14 is not sent. Part values are (part + 1) * 1000 + the part type's number:
    // part 1 with Part03 gives 2003, and part 0 with Part13 gives 1013. These stop after level 6.
    // In the Shop family a count of -1 goes out as "times", while 4 goes out as "4".
    const std::vector<Case> cases = {
        {"video requested", [] { F::RecordFlurry(F::Ads::Ads_VideoPlay, "Ads_AddCoin"); },
         Event{"Ads", "Ads_VideoPlay", "Ads_AddCoin"}},
        {"video completed", [] { F::RecordFlurry(F::Ads::Ads_VideoPlaySuccess, "Ads_Sum"); },
         Event{"Ads", "Ads_VideoPlaySuccess", "Ads_Sum"}},
        {"video offered", [] { F::RecordFlurry(F::Ads::Ads_VideoAppear, "Ads_GetTip"); },
         Event{"Ads", "Ads_VideoAppear", "Ads_GetTip"}},
        {"interstitial", [] { F::RecordFlurry(F::Ads::Ads_Interstitial, "show"); },
         Event{"Ads", "Ads_Interstitial", "show"}},
        {"level 2 part 0 started", [] { F::RecordFlurry(F::Level::Level_Start, 2, 0); },
         Event{"Level", "Level_Start", "201"}},
        {"level 13 part 4 completed", [] { F::RecordFlurry(F::Level::Level_Complete, 13, 4); },
         Event{"Level", "Level_Complete", "1305"}},
        {"level 14 start is beyond the bound", [] { F::RecordFlurry(F::Level::Level_Start, 14, 0); }, std::nullopt},
        {"Part03 in level 2 part 1", [] { F::RecordFlurry(F::LevelPartPart::Level, 2, 1, PartType::Part03); },
         Event{"LevelPartPart", "Level2", "2003"}},
        {"Part13 in level 6 part 0", [] { F::RecordFlurry(F::LevelPartPart::Level, 6, 0, PartType::Part13); },
         Event{"LevelPartPart", "Level6", "1013"}},
        {"level 7 part is beyond the bound",
         [] { F::RecordFlurry(F::LevelPartPart::Level, 7, 0, PartType::Part01); }, std::nullopt},
        {"skins unlocked", [] { F::RecordFlurry(F::Shop::Screwdriver_Total, 4); },
         Event{"Shop", "Screwdriver_Total", "4"}},
        {"colour bought", [] { F::RecordFlurry(F::Shop::Color_Shop, -1); }, Event{"Shop", "Color_Shop", "times"}},
        {"skin from key box", [] { F::RecordFlurry(F::Shop::Screwdriver_KeyBox, -1); },
         Event{"Shop", "Screwdriver_KeyBox", "times"}},
        {"colour from lucky box", [] { F::RecordFlurry(F::Shop::Color_LuckyBox, -1); },
         Event{"Shop", "Color_LuckyBox", "times"}},
        {"colour from video", [] { F::RecordFlurry(F::Shop::Color_Video, -1); },
         Event{"Shop", "Color_Video", "times"}},
        {"fireplace upgraded", [] { F::RecordFlurry(F::SceneLevel::FirePlace, 3); },
         Event{"SceneLevel", "FirePlace", "3"}},
        {"furniture upgraded", [] { F::RecordFlurry(F::SceneLevel::Furmiture, 2); },
         Event{"SceneLevel", "Furmiture", "2"}},
        {"decoration upgraded", [] { F::RecordFlurry(F::SceneLevel::Decorate, 10); },
         Event{"SceneLevel", "Decorate", "10"}},
        {"very good phone", [] { F::RecordFlurry(F::PhoneQuality::veryGood); },
         Event{"PhoneQulity", "quality", "veryGood"}},
        {"poor phone", [] { F::RecordFlurry(F::PhoneQuality::pool); }, Event{"PhoneQulity", "quality", "pool"}},
        {"very poor phone", [] { F::RecordFlurry(F::PhoneQuality::veryPool); },
         Event{"PhoneQulity", "quality", "veryPool"}},
    };
    for (const Case& c : cases) {
        c.record();
        // Taken out before the branch, so the record is emptied for the next case whether or not
        // an event was expected.
        std::vector<Event> sent = Sent();
        if (c.expected)
            EXPECT_EQ(sent, std::vector<Event>{*c.expected}) << c.what;
        else
            EXPECT_TRUE(sent.empty()) << c.what;
    }
}

// The casts make values that no enumerator names. Each must log one error and send nothing, hence
// two errors for the two calls.
TEST_F(AnalyticsTest, AValueOutsideItsFamilyIsReportedNotSentWithAnEmptyKey) {
    engine::LogCapture log;
    F::RecordFlurry(static_cast<F::Shop>(42), 1);
    F::RecordFlurry(static_cast<F::PhoneQuality>(9));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

}  // namespace
