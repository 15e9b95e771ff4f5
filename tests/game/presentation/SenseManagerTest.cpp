/*
 * Checks the manager for sound and vibration: its saved switches, the requests it sends to the
 * native layer and its use of audio channels. A recording native layer turns each request into a
 * line of text, and the tests take those lines and compare them in order. Sound tests give the
 * manager's object four audio sources first, as the manager picks its channels from there. Stepped
 * frames stand for time, 60 to the second.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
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
    // A request becomes its method name followed by its numbers, separated by spaces, with lists
    // written out in place. Arguments of other types leave no trace in the line.
    void Call(std::string_view method, const std::vector<game::NativeArg>& args) override {
        std::string line(method);
        for (const auto& a : args) {
            // An argument holds one type at a time and get_if gives null for the others, so at
            // most one of these branches writes something.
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
        // The last argument, 0, keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound device in tests
        // The log is made current before Platform::Init, so a native call made from there on goes
        // to it. The member is already built when this body runs.
        game::NativeActivity::SetCurrent(native);
        game::Platform::Init();
    }
    game::SenseManager* Make() { return GetWorld().CreateObject("Sense")->AddComponent<game::SenseManager>(); }
    // Taking the lines also empties the log, so each check sees only what came after the one
    // before.
    std::vector<std::string> Take() { return std::exchange(native->calls, {}); }

    std::shared_ptr<VibrationLog> native = std::make_shared<VibrationLog>();
};

TEST_F(SenseManagerTest, SettingsStartOnAndAreSavedAsOneOrMinusOne) {
    game::SenseManager* s = Make();
    EXPECT_TRUE(s->IsSoundOn());
    EXPECT_TRUE(s->IsHapticOn());
    // SetSound and SetHaptic take no value: each call flips its switch. Both start on, so the
    // first call turns them off.
    s->SetSound();
    s->SetHaptic();
    // The default of 0 differs from both saved values, 1 and -1, so a setting that was not written
    // would show up.
    EXPECT_EQ(engine::SavedSettings::GetInt("SoundData", 0), -1);
    EXPECT_EQ(engine::SavedSettings::GetInt("HapicData", 0), -1);
    // The store is reopened and the first manager destroyed, with a frame for that to take effect,
    // so the second manager can know the settings only from what was saved.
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
    // The two repeating calls send the same request.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vibrate 50 20", "Vibrate_Arr 30 100 10 0 0",
                                                "Vibrate_Arr 30 100 10 0 0"}));
    s->SetHaptic();  // off: a running pattern is not cancelled by the switch
    EXPECT_TRUE(Take().empty());
    s->Vibrate();
    s->VibrateRepeat();
    s->GentleVibrateRepeat();
    EXPECT_TRUE(Take().empty());
    // The stop request goes out although vibration is off; otherwise a pattern started earlier
    // could not be ended.
    s->StopVibrate();
    EXPECT_EQ(Take(), (std::vector<std::string>{"CancelVibrate"}));
}

TEST_F(SenseManagerTest, DelayedVibrationWaitsAndZeroDelayDoesNothing) {
    game::SenseManager* s = Make();
    s->Vibrate(0.0f);
    StepFrames(5);
    EXPECT_TRUE(Take().empty());
    // Half a second is 30 frames: nothing may be sent after 20, and the one request must be there
    // after 35.
    s->Vibrate(0.5f);
    StepFrames(20);
    EXPECT_TRUE(Take().empty());
    StepFrames(15);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Vibrate 50 20"}));
}

}  // namespace

namespace {

using Sound = game::SenseManager::SoundType;

class SoundTest : public SenseManagerTest {
protected:
    // A manager whose root carries the polisher channel, the loop channel and a pool of two.
    game::SenseManager* MakeWithChannels() {
        // The sources are added before the manager, which takes them in order: 0 for the polisher,
        // 1 for loops, 2 and 3 for the pool.
        engine::GameObject* go = GetWorld().CreateObject("Sense");
        for (int i = 0; i < 4; ++i) go->AddComponent<engine::audio::AudioSource>();
        return go->AddComponent<game::SenseManager>();
    }
};

TEST_F(SoundTest, ChannelsComeFromTheRootInOrderAndThePoolGrowsWithOverlaps) {
    game::SenseManager* s = MakeWithChannels();
    auto sources = s->gameObject()->GetComponents<engine::audio::AudioSource>();
    EXPECT_EQ(s->polishAudioSource.Get(), sources[0]);
    EXPECT_EQ(s->loopAudioSource.Get(), sources[1]);
    ASSERT_EQ(s->currAudioSources.size(), 2u);
    for (auto* src : sources) EXPECT_FALSE(src->IsPlaying());
    EXPECT_EQ(s->SoundTypeDic.size(), 27u) << "every sound type has its generated clip";

    // Two overlapping sounds fill the pool, so the third adds a source. Once the pool has fallen
    // silent the next sound reuses the first free one, and the size stays at 3.
    s->PlaySound(Sound::Place);
    s->PlaySound(Sound::Button);
    EXPECT_EQ(s->currAudioSources.size(), 2u);
    EXPECT_TRUE(sources[2]->IsPlaying() && sources[3]->IsPlaying());
    s->PlaySound(Sound::GetMoney);
    EXPECT_EQ(s->currAudioSources.size(), 3u);
    for (auto& pooled : s->currAudioSources) pooled->Stop();  // as when the clips have ended
    s->PlaySound(Sound::Place);
    EXPECT_EQ(s->currAudioSources.size(), 3u);
    EXPECT_TRUE(sources[2]->IsPlaying());
}

TEST_F(SoundTest, SwitchedOffSoundStartsNothingButStopsStillStop) {
    game::SenseManager* s = MakeWithChannels();
    s->PlayLoopSound(Sound::Screwing);
    auto* loop = s->loopAudioSource.Get();
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_TRUE(loop->loop);
    s->PlayLoopSound(Sound::Brush);  // one loop channel: the brush replaces the screw loop
    EXPECT_EQ(loop->clip(), s->SoundTypeDic[Sound::Brush]);

    // The switch only stops new sounds from starting. The brush loop runs on, and the film loop
    // asked for next does not replace it.
    s->SetSound();  // off
    s->PlaySound(Sound::Place);
    for (auto& pooled : s->currAudioSources) EXPECT_FALSE(pooled->IsPlaying());
    s->PlayLoopSound(Sound::Film);
    EXPECT_EQ(loop->clip(), s->SoundTypeDic[Sound::Brush]) << "nothing new starts";
    EXPECT_TRUE(loop->IsPlaying()) << "switching off does not cut a running loop";
    s->StopLoopSound();
    EXPECT_FALSE(loop->IsPlaying()) << "a stop always stops";
}

TEST_F(SoundTest, PolisherStartsThenLoopsUnlessStoppedDuringItsStart) {
    game::SenseManager* s = MakeWithChannels();
    auto* polish = s->polishAudioSource.Get();
    float startLength = s->SoundTypeDic[Sound::Polish_Start]->Length();
    ASSERT_GT(startLength, 0.0f);
    s->PlayPolishSound();
    EXPECT_EQ(polish->clip(), s->SoundTypeDic[Sound::Polish_Start]);
    EXPECT_FALSE(polish->loop);
    // The wait allows the length of the start clip plus 5 frames. If the switch to the loop clip
    // does not come in that time, the check after it fails.
    RunUntil([&] { return polish->clip() == s->SoundTypeDic[Sound::Polishing]; },
             static_cast<int>(startLength * 60) + 5);
    EXPECT_EQ(polish->clip(), s->SoundTypeDic[Sound::Polishing]);
    EXPECT_TRUE(polish->loop && polish->IsPlaying());

    // The stop comes one frame into the start clip. Waiting past the clip's end shows that the
    // pending switch to the loop was dropped too.
    s->PlayPolishSound();
    StepFrames(1);
    s->StopPolishingSound();
    StepFrames(static_cast<int>(startLength * 60) + 10);
    EXPECT_FALSE(polish->IsPlaying());
    EXPECT_EQ(polish->clip(), s->SoundTypeDic[Sound::Polish_Start]) << "never switched to its loop";
}

}  // namespace
