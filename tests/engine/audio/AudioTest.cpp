/*
 * Exercises clips, sources and the audio device together, from loading by resource name to
 * rendered samples. Tests that need real playback or decoded samples open the device first.
 * Sources hold channels on the shared device, while LogCapture collects the messages by which
 * missing or broken clips are reported.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

using namespace engine;
using namespace engine::audio;

// Runs with SDL's dummy audio driver: the device plays into nothing in real time.
// Set here too, since the test runner passes only the first of its environment settings.
namespace {
// The initialiser of this constant runs before the tests, so the variable is in place when the
// first one opens the device. The last argument of setenv is 0, which leaves a driver already
// chosen in the environment alone.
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
    // Asking for three sources more than there are channels forces the device to grow. With 8
    // channels, for instance, 11 sources would be made.
    for (int i = 0; i < before + 3; ++i) {
        auto* s = root->AddComponent<AudioSource>();
        s->SetClip("Sounds/Polishing");
        // Looping keeps the sources sounding while the device plays in real time, so a check of
        // IsPlaying cannot fail because a clip ran out.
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
    // The channel number is read first because the source no longer exists after DestroyImmediate.
    // The next source to play is expected to get exactly this channel, although the other sources
    // have fallen silent too.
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
    // Volumes above the range are clamped to 1.
    EXPECT_EQ(s->volume, 1.0f);
}

TEST(AudioTest, ABrokenWavIsNamedAndPlaysSilence) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // directories.
    const fs::path dir = fs::temp_directory_path() / fmt::format("rb-audio-{}", getpid());
    fs::create_directories(dir / "Sounds");
    // Returns the full path, which is the text that the log message has to contain.
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / "Sounds" / name, std::ios::binary) << bytes;
        return (dir / "Sounds" / name).string();
    };
    // Not a WAV at all, reported when loaded; a PCM header of a depth SDL cannot
    // decode, whose length the header gives, reported when it first plays.
    const std::string junk = write("Junk.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    std::string oddDepth("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x0c\0data\x04\0\0\0\0\0\0\0", 48);
    const std::string odd = write("OddDepth.wav", oddDepth);
    // Makes the directory a resource root, so that the name Sounds/Junk leads to the file written
    // above. This has to happen before the clips are loaded.
    Resources::AddGeneratedRoot(dir.string());
    ASSERT_TRUE(AudioDevice::Open());
    World world;
    {
        LogCapture logs;
        EXPECT_EQ(AudioClip::Load("Sounds/Junk"), nullptr);
        EXPECT_TRUE(logs.Contains(junk, LogLevel::Error)) << "the error names the file";
    }
    {
        // A fresh capture in its own block keeps the error of the first clip out of the count
        // checked at the end.
        LogCapture logs;
        auto* s = world.CreateObject("S")->AddComponent<AudioSource>();
        s->SetClip("Sounds/OddDepth");
        ASSERT_NE(s->clip(), nullptr);
        s->Play();
        EXPECT_TRUE(logs.Contains(odd, LogLevel::Error)) << "the error names the file";
        EXPECT_FALSE(s->IsPlaying()) << "it plays silence";
        s->Play();
        EXPECT_EQ(logs.Count(LogLevel::Error), 1) << "reported once";
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(dir, ec);
}

TEST(AudioTest, AGeneratedClipDecodesToItsLengthInTheDeviceFormat) {
    ASSERT_TRUE(AudioDevice::Open());
    auto clip = AudioClip::Load("Sounds/Polishing");
    ASSERT_NE(clip, nullptr);
    auto sound = clip->Samples();
    ASSERT_NE(sound, nullptr);
    const SoundFormat& f = sound->format;
    // The divisor is the size of one frame in bytes. For 16-bit stereo it is 2 x 16 / 8 = 4, so
    // 176400 bytes are 44100 frames.
    const double frames = static_cast<double>(sound->bytes.size()) / (f.channels * SDL_AUDIO_BITSIZE(f.format) / 8);
    EXPECT_NEAR(frames / f.freq, clip->Length(), 0.01);
    // Rendered through the mixer it is heard: not silence, and never clipped flat.
    Mixer m(f);
    m.SetChannelCount(1);
    m.Play(0, sound, false, 1);
    std::vector<Uint8> out(sound->bytes.size());
    m.Mix(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out, sound->bytes) << "one channel at full volume is the clip itself";
    EXPECT_FALSE(m.Playing(0));
}
