#pragma once
// The sound mix: channels, each playing one decoded sound once or looping at
// its own volume, added into the device's buffer. No locking here: the device
// calls Mix from its thread with its lock held, and AudioDevice takes that lock
// around every other call.
#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

// PCM in the format it was converted to.
struct Sound {
    std::vector<Uint8> bytes;
    SDL_AudioFormat format = 0;
    int channels = 0, freq = 0;
};

class Mixer {
public:
    explicit Mixer(const SDL_AudioSpec& format) : format_(format) {}
    const SDL_AudioSpec& Format() const { return format_; }
    bool InFormat(const Sound& s) const {
        return s.format == format_.format && s.channels == format_.channels && s.freq == format_.freq;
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
    void Mix(Uint8* out, int bytes);

private:
    struct Channel {
        std::shared_ptr<const Sound> sound;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        bool playing = false;
    };
    Channel* At(int channel);
    SDL_AudioSpec format_;
    std::vector<Channel> channels_;
    float master_ = 1;
};

}  // namespace engine::audio
