#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;
using namespace engine::audio;

// Runs with SDL's dummy audio driver: the mixer plays into nothing in real time.
// Set here too, since the test runner passes only the first of its environment settings.
namespace {
const bool kDummyDriver = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();
}  // namespace

TEST(AudioTest, GeneratedClipsLoadWithTheirLength) {
    ASSERT_TRUE(AudioDevice::Open()) << "the dummy driver opens a device";
    for (const char* name : {"Sounds/Click", "Sounds/Screwing", "Sounds/Whoosh", "Sounds/GetMoney", "Sounds/GetKey", "Sounds/BestReward"}) {
        auto clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Length(), 0.01f) << name;
        EXPECT_LT(clip->Length(), 3.0f) << name;
    }
    EXPECT_NEAR(AudioClip::Load("Sounds/Polishing")->Length(), 1.0f, 0.01f);
    LogCapture logs;
    EXPECT_EQ(AudioClip::Load("Sounds/NoSuchClip"), nullptr);
    EXPECT_TRUE(logs.Contains("Sounds/NoSuchClip", LogLevel::Error));
}

TEST(AudioTest, SourcesKeepTheirOwnChannelsAndMoreAreAddedOnDemand) {
    World world;
    ASSERT_TRUE(AudioDevice::Open());
    GameObject* root = world.CreateObject("Audio");
    std::vector<AudioSource*> sources;
    int before = AudioDevice::ChannelCount();
    for (int i = 0; i < before + 3; ++i) {
        auto* s = root->AddComponent<AudioSource>();
        s->SetClip("Sounds/Polishing");
        s->loop = true;
        sources.push_back(s);
        EXPECT_FALSE(s->IsPlaying()) << "a new source is silent until played";
    }
    for (auto* s : sources) s->Play();
    std::set<int> channels;
    for (auto* s : sources) {
        EXPECT_TRUE(s->IsPlaying());
        channels.insert(s->Channel());
    }
    EXPECT_EQ(channels.size(), sources.size()) << "no two sources share a channel";
    EXPECT_GT(AudioDevice::ChannelCount(), before);

    sources[0]->Stop();
    EXPECT_FALSE(sources[0]->IsPlaying());
    EXPECT_TRUE(sources[1]->IsPlaying()) << "stopping one leaves the others";
    // A source's object going inactive stops it; destroying it frees its channel.
    root->SetActive(false);
    EXPECT_FALSE(sources[1]->IsPlaying());
    int freed = sources[2]->Channel();
    world.DestroyImmediate(sources[2]);
    GameObject* other = world.CreateObject("Other");
    auto* next = other->AddComponent<AudioSource>();
    next->SetClip("Sounds/Click");
    next->Play();
    EXPECT_EQ(next->Channel(), freed);
}

TEST(AudioTest, MissingClipIsNamedAndPlayDoesNothing) {
    World world;
    LogCapture logs;
    auto* s = world.CreateObject("S")->AddComponent<AudioSource>();
    s->SetClip("Sounds/Gone");
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(logs.Contains("Sounds/Gone", LogLevel::Error));
    s->SetVolume(3.0f);
    EXPECT_EQ(s->volume, 1.0f);
}
