/*
 * Checks the mixer by rendering into plain buffers, with no audio device opened. Helpers build
 * sounds straight from typed samples, or whole WAV files in memory for Decode, and the tests play
 * them on numbered channels and compare what Mix writes. Every Mix call moves the playing channels
 * on, so consecutive buffers continue where the last one ended. SetChannelCount comes before Play
 * throughout.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace engine::audio;

namespace {
SoundFormat DeviceFormat(SDL_AudioFormat format = AUDIO_S16SYS, int channels = 2) {
    // Unsigned 8-bit audio rests at its midpoint 0x80, the signed and float formats at zero, hence
    // the different silence byte.
    return SoundFormat{format, channels, 44100, static_cast<uint8_t>(format == AUDIO_U8 ? 0x80 : 0)};
}

// Wraps raw samples without going through Decode, so the caller must supply them in the sample
// type and channel layout of the mixer that will play them.
template <class T>
std::shared_ptr<const Sound> SoundOf(const std::vector<T>& samples) {
    auto s = std::make_shared<Sound>();
    s->bytes.resize(samples.size() * sizeof(T));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!samples.empty()) std::memcpy(s->bytes.data(), samples.data(), s->bytes.size());
    return s;
}

// The count is in samples, not frames: 128 samples are 64 stereo frames. Mix itself takes the
// length in bytes.
template <class T>
std::vector<T> Mixed(Mixer& m, size_t samples) {
    std::vector<T> out(samples);
    m.Mix(reinterpret_cast<Uint8*>(out.data()), static_cast<int>(samples * sizeof(T)));
    return out;
}

// A WAV file: format tag 1 (PCM) or 3 (float), little-endian samples.
std::string Wav(int tag, int rate, int channels, int bits, const std::string& data) {
    std::string w;
    // Writes the low byte first by arithmetic, so the header is little-endian on any machine; u32
    // keeps that order by writing the low half first.
    auto u16 = [&w](unsigned v) { w += static_cast<char>(v & 0xff), w += static_cast<char>(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    w += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    u32(static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    u32(16);
    u16(static_cast<unsigned>(tag));
    u16(static_cast<unsigned>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono 16-bit gives 44100 and 2.
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<unsigned>(channels * bits / 8));
    u16(static_cast<unsigned>(bits));
    w += "data";
    u32(static_cast<uint32_t>(data.size()));
    return w + data;
}
// Copies the sample's bytes in the machine's own order, which agrees with the WAV layout on
// little-endian hosts.
template <class T>
std::string Repeat(T sample, size_t count) {
    std::string s(count * sizeof(T), '\0');
    for (size_t i = 0; i < count; ++i) std::memcpy(&s[i * sizeof(T)], &sample, sizeof(T));
    return s;
}
}  // namespace

TEST(MixerTest, AOneShotClipMixesAtItsVolumeUntilItEnds) {
    struct Case {
        float volume, master;
        int16_t expect;
    };
    // The two volumes multiply: 1000 x 1 x 0.25 = 250. A clip at volume 0 still advances and ends
    // like the others.
    for (Case c : {Case{1, 1, 1000}, Case{0.5f, 1, 500}, Case{1, 0.25f, 250}, Case{0, 1, 0}}) {
        Mixer m(DeviceFormat());
        m.SetChannelCount(2);
        m.SetMasterVolume(c.master);
        m.Play(1, SoundOf(std::vector<int16_t>(200, 1000)), false, c.volume);  // 100 stereo frames
        auto first = Mixed<int16_t>(m, 128);
        EXPECT_EQ(first, std::vector<int16_t>(128, c.expect)) << c.volume << " x " << c.master;
        EXPECT_TRUE(m.Playing(1));
        auto rest = Mixed<int16_t>(m, 128);
        // The first buffer used 128 of the 200 samples, so 72 are left and the rest of this buffer
        // must be silent.
        for (size_t i = 0; i < rest.size(); ++i) ASSERT_EQ(rest[i], i < 72 ? c.expect : 0) << "sample " << i;
        EXPECT_FALSE(m.Playing(1)) << "the clip's end stops its channel";
    }
    Mixer m(DeviceFormat());
    m.SetChannelCount(1);
    m.Play(0, SoundOf(std::vector<int16_t>(64, 7)), false, 1);
    Mixed<int16_t>(m, 64);
    EXPECT_FALSE(m.Playing(0)) << "a clip ending exactly at the buffer's end stops with it";
}

TEST(MixerTest, ALoopingClipWrapsUntilHalted) {
    Mixer m(DeviceFormat(AUDIO_S16SYS, 1));
    m.SetChannelCount(1);
    std::vector<int16_t> ramp;
    for (int16_t i = 0; i < 10; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
    m.Play(0, SoundOf(ramp), true, 1);
    for (int buffer = 0; buffer < 3; ++buffer) {
        auto out = Mixed<int16_t>(m, 16);
        // The position carries over between buffers. The second one starts at sample 16, which is
        // index 6 of the ten-sample ramp, and each buffer wraps at least once on the way.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[(buffer * 16 + i) % 10]) << buffer << ":" << i;
    }
    EXPECT_TRUE(m.Playing(0));
    m.Halt(0);
    EXPECT_FALSE(m.Playing(0));
    EXPECT_EQ(Mixed<int16_t>(m, 16), std::vector<int16_t>(16, 0));
    m.Play(0, SoundOf(std::vector<int16_t>{}), true, 1);
    EXPECT_FALSE(m.Playing(0)) << "an empty clip never plays, looping or not";
    // This call has to return: wrapping round a clip without samples would never make progress.
    Mixed<int16_t>(m, 16);
}

TEST(MixerTest, ChannelsAddAndClipAtTheFormatsLimits) {
    {
        Mixer m(DeviceFormat(AUDIO_S16SYS, 1));
        m.SetChannelCount(2);
        m.Play(0, SoundOf(std::vector<int16_t>{1000, 20000, -20000, 30000}), false, 1);
        m.Play(1, SoundOf(std::vector<int16_t>{2000, 20000, -20000, -30000}), false, 1);
        // The sums are 3000, 40000, -40000 and 0; the middle two are held at the 16-bit limits
        // instead of wrapping to the opposite sign.
        EXPECT_EQ(Mixed<int16_t>(m, 4), (std::vector<int16_t>{3000, 32767, -32768, 0}));
    }
    {
        Mixer m(DeviceFormat(AUDIO_U8, 1));
        m.SetChannelCount(2);
        m.Play(0, SoundOf(std::vector<uint8_t>{0x80 + 10, 0x80 + 100, 0x80 - 100}), false, 1);
        m.Play(1, SoundOf(std::vector<uint8_t>{0x80 + 20, 0x80 + 100, 0x80 - 100}), false, 1);
        // Samples add as distances from 0x80, not as raw bytes: 10 + 20 gives 0x80 + 30, while
        // +200 and -200 are held at 0xff and 0.
        EXPECT_EQ(Mixed<uint8_t>(m, 3), (std::vector<uint8_t>{0x80 + 30, 0xff, 0x00}));
    }
}

TEST(MixerTest, AClipOfAnotherRateOrFormatIsConvertedOnce) {
    struct Case {
        const char* what;
        std::string wav;
        int16_t expect;  // the level it plays at
    };
    // Each file lasts 0.1 s, for example 9600 / 2 / 48000. Levels scale to 16 bits: 64 of 128
    // gives 16384, and 0.25 gives 8192.
    const Case cases[] = {
        {"22050 Hz mono 16-bit", Wav(1, 22050, 1, 16, Repeat<int16_t>(1000, 2205)), 1000},
        {"48000 Hz stereo 16-bit", Wav(1, 48000, 2, 16, Repeat<int16_t>(-1000, 9600)), -1000},
        {"44100 Hz mono 8-bit", Wav(1, 44100, 1, 8, Repeat<uint8_t>(0x80 + 64, 4410)), 16384},
        {"44100 Hz stereo float", Wav(3, 44100, 2, 32, Repeat<float>(0.25f, 8820)), 8192},
    };
    for (const Case& c : cases) {
        Mixer m(DeviceFormat());
        float seconds = 0;
        std::string error;
        auto sound = m.Decode(c.wav.data(), c.wav.size(), seconds, error);
        ASSERT_NE(sound, nullptr) << c.what << ": " << error;
        EXPECT_NEAR(seconds, 0.1f, 1e-4f) << c.what;
        EXPECT_TRUE(m.InFormat(*sound)) << c.what;
        // 0.1 s at 44100 Hz is 4410 frames of 4 bytes. The 2% margin allows for a resampler that
        // yields slightly more or fewer frames.
        EXPECT_NEAR(static_cast<double>(sound->bytes.size()), 4410.0 * 4, 4410 * 4 * 0.02) << c.what;
        m.SetChannelCount(1);
        m.Play(0, sound, false, 1);
        auto out = Mixed<int16_t>(m, 2 * 2048);
        // These samples lie well inside the clip, away from any resampling effects at its edges.
        // The tolerance is about 2% of the level, so 21 for a level of 1000.
        for (size_t i = 1000; i < 1010; ++i) EXPECT_NEAR(out[i], c.expect, std::abs(c.expect) / 50 + 1) << c.what << " sample " << i;
    }
    Mixer m(DeviceFormat());
    float seconds = 0;
    std::string error;
    const std::string junk("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24);
    EXPECT_EQ(m.Decode(junk.data(), junk.size(), seconds, error), nullptr);
    EXPECT_FALSE(error.empty());
}
