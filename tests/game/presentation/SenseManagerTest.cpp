#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "game/data/ConstantVar.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/Platform.h"
#include "game/presentation/SenseManager.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;

namespace {

// A native layer that writes down the vibration requests it gets.
class VibrationLog : public game::NativeActivity {
public:
    std::vector<std::string> calls;
    void Call(std::string_view method, const std::vector<game::NativeArg>& args) override {
        std::string line(method);
        for (const auto& a : args) {
            if (auto* i = std::get_if<int>(&a)) line += " " + std::to_string(*i);
            if (auto* v = std::get_if<std::vector<long long>>(&a))
                for (long long x : *v) line += " " + std::to_string(x);
            if (auto* v = std::get_if<std::vector<int>>(&a))
                for (int x : *v) line += " " + std::to_string(x);
        }
        calls.push_back(line);
    }
    bool CallBool(std::string_view) override { return false; }
    int CallInt(std::string_view) override { return 0; }
    long long CallLong(std::string_view) override { return 0; }
    std::string CallString(std::string_view) override { return {}; }
};

class SenseManagerTest : public PlayTest {
protected:
    SenseManagerTest() {
        game::Platform::ResetStatics();
        game::NativeActivity::SetCurrent(native);
        game::Platform::Init();
    }
    ~SenseManagerTest() override {
        game::NativeActivity::SetCurrent(nullptr);
        game::Platform::ResetStatics();
    }
    game::SenseManager* Make() { return GetWorld().CreateObject("Sense")->AddComponent<game::SenseManager>(); }
    std::vector<std::string> Take() { return std::exchange(native->calls, {}); }

    std::shared_ptr<VibrationLog> native = std::make_shared<VibrationLog>();
};

TEST_F(SenseManagerTest, SettingsStartOnAndAreSavedAsOneOrMinusOne) {
    game::SenseManager* s = Make();
    EXPECT_TRUE(s->IsSoundOn());
    EXPECT_TRUE(s->IsHapticOn());
    s->SetSound();
    s->SetHaptic();
    EXPECT_EQ(engine::SavedSettings::GetInt("SoundData", 0), -1);
    EXPECT_EQ(engine::SavedSettings::GetInt("HapicData", 0), -1);
    ReopenSettings();
    GetWorld().Destroy(s->gameObject());
    StepFrames(1);
    game::SenseManager* again = Make();
    EXPECT_FALSE(again->IsSoundOn());
    EXPECT_FALSE(again->IsHapticOn());
    again->SetSound();
    EXPECT_EQ(engine::SavedSettings::GetInt("SoundData", 0), 1);
}

TEST_F(SenseManagerTest, VibrationFollowsTheSettingButCancelAlwaysActs) {
    game::SenseManager* s = Make();
    s->Vibrate();
    s->VibrateRepeat();
    s->GentleVibrateRepeat();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vibrate 50 20", "Vibrate_Arr 30 100 10 0 0",
                                                "Vibrate_Arr 30 100 10 0 0"}));
    s->SetHaptic();  // off: a running pattern is not cancelled by the switch
    EXPECT_TRUE(Take().empty());
    s->Vibrate();
    s->VibrateRepeat();
    s->GentleVibrateRepeat();
    EXPECT_TRUE(Take().empty());
    s->StopVibrate();
    EXPECT_EQ(Take(), (std::vector<std::string>{"CancelVibrate"}));
}

TEST_F(SenseManagerTest, DelayedVibrationWaitsAndZeroDelayDoesNothing) {
    game::SenseManager* s = Make();
    s->Vibrate(0.0f);
    StepFrames(5);
    EXPECT_TRUE(Take().empty());
    s->Vibrate(0.5f);
    StepFrames(20);
    EXPECT_TRUE(Take().empty());
    StepFrames(15);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vibrate 50 20"}));
}

}  // namespace
