#pragma once
// The sound mix: channels, each playing one decoded sound once or looping at
// its own volume, added into the device's buffer. No locking here: the device
// calls Mix from its thread with its lock held, and AudioDevice takes that lock
// around every other call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

// A sample layout: SDL's format code (AUDIO_S16SYS...), channels and rate, and
// the byte value of silence.
struct SoundFormat {
    std::uint16_t format = 0;
    int channels = 0;
    int freq = 0;
    std::uint8_t silence = 0;
};

// PCM in the layout it was converted to.
struct Sound {
    std::vector<std::uint8_t> bytes;
    SoundFormat format;
};

class Mixer {
public:
    explicit Mixer(const SoundFormat& format) : format_(format) {}
    const SoundFormat& Format() const { return format_; }
    bool InFormat(const Sound& s) const {
        return s.format.format == format_.format && s.format.channels == format_.channels && s.format.freq == format_.freq;
    }

    // A WAV file's bytes converted to the mix's format; null with the reason in
    // error when they are not a WAV SDL can read. seconds gets its play time.
    std::shared_ptr<const Sound> Decode(const void* wav, size_t size, float& seconds, std::string& error) const;

    void SetChannelCount(int count);
    int ChannelCount() const { return static_cast<int>(channels_.size()); }
    // Plays from the start, replacing what the channel played.
    void Play(int channel, std::shared_ptr<const Sound> sound, bool loop, float volume);
    void SetVolume(int channel, float volume);
    void Halt(int channel);
    bool Playing(int channel) const;
    void SetMasterVolume(float volume) { master_ = volume; }

    // Fills out (bytes long, in the mix's format) with every playing channel
    // added at its volume; a channel at the end of a one-shot sound stops.
    void Mix(std::uint8_t* out, int bytes);

private:
    struct Channel {
        std::shared_ptr<const Sound> sound;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        bool playing = false;
    };
    Channel* At(int channel);
    SoundFormat format_;
    std::vector<Channel> channels_;
    float master_ = 1;
};

}  // namespace engine::audio
