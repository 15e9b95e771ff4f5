/*
 * Converts WAV bytes into one fixed sample layout and sums playing channels of that layout into an
 * output buffer. Decode does the costly conversion ahead of time; Play then ties the result to a
 * channel, and repeated Mix calls advance its position until it ends or is halted. Between calls a
 * playing channel has a non-empty sound and a position inside it.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::audio {

std::shared_ptr<const Sound> Mixer::Decode(const void* wav, size_t size, float& seconds, std::string& error) const {
    SDL_AudioSpec from;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    // The 1 makes SDL close the stream whether or not the load succeeds.
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav, static_cast<int>(size)), 1, &from, &buf, &len)) {
        error = SDL_GetError();
        return nullptr;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(from.format) / 8 * from.channels;
    if (frameBytes <= 0 || from.freq <= 0) {
        SDL_FreeWAV(buf);
        error = "no sound frames";
        return nullptr;
    }
    // Drops a partial last frame: 1003 bytes in frames of 4 become 1000, which is 250 frames.
    len -= len % static_cast<Uint32>(frameBytes);
    seconds = static_cast<float>(len / static_cast<Uint32>(frameBytes)) / static_cast<float>(from.freq);
    auto sound = std::make_shared<Sound>();
    sound->format = format_;
    if (from.format == format_.format && from.channels == format_.channels && from.freq == format_.freq) {
        sound->bytes.assign(buf, buf + len);
        SDL_FreeWAV(buf);
        return sound;
    }
    // Converted once here, so mixing is only adding.
    SDL_AudioCVT cvt;
    bool ok = SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, format_.format, format_.channels, format_.freq) >= 0;
    if (ok) {
        sound->bytes.assign(buf, buf + len);
        // SDL converts in place, so the buffer needs len_mult times the input as working room;
        // len_cvt is the size really produced.
        sound->bytes.resize(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
        cvt.buf = sound->bytes.data();
        cvt.len = static_cast<int>(len);
        ok = SDL_ConvertAudio(&cvt) == 0;
        sound->bytes.resize(static_cast<size_t>(cvt.len_cvt));
    }
    SDL_FreeWAV(buf);
    if (!ok) {
        error = SDL_GetError();
        return nullptr;
    }
    // Whole frames only, so a loop never shifts a channel.
    const size_t outFrame = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_.format) / 8 * format_.channels);
    sound->bytes.resize(sound->bytes.size() / outFrame * outFrame);
    return sound;
}

void Mixer::SetChannelCount(int count) { channels_.resize(static_cast<size_t>(std::max(count, 0))); }

Mixer::Channel* Mixer::At(int channel) {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() ? &channels_[static_cast<size_t>(channel)] : nullptr;
}

void Mixer::Play(int channel, std::shared_ptr<const Sound> sound, bool loop, float volume) {
    Channel* c = At(channel);
    if (!c) return;
    // Tested before the move empties the pointer. An empty sound must not count as playing, since
    // a loop over it would never advance in Mix.
    c->playing = sound && !sound->bytes.empty();
    c->sound = std::move(sound);
    c->pos = 0;
    c->loop = loop;
    c->volume = volume;
}

void Mixer::SetVolume(int channel, float volume) {
    if (Channel* c = At(channel)) c->volume = volume;
}

void Mixer::Halt(int channel) {
    if (Channel* c = At(channel)) *c = Channel{};
}

bool Mixer::Playing(int channel) const {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() && channels_[static_cast<size_t>(channel)].playing;
}

void Mixer::Mix(Uint8* out, int bytes) {
    std::memset(out, format_.silence, static_cast<size_t>(bytes));
    const size_t want = static_cast<size_t>(bytes);
    for (Channel& c : channels_) {
        if (!c.playing) continue;
        // Scales to SDL's range of 0 to 128: volume 0.5 with master 0.5 gives 32.
        const int volume = static_cast<int>(std::lround(std::clamp(c.volume * master_, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
        const std::vector<Uint8>& data = c.sound->bytes;
        for (size_t done = 0; done < want;) {
            // A loop of 1000 bytes at position 900 fills 4096 bytes with pieces of 100, three of
            // 1000 and 996.
            const size_t n = std::min(data.size() - c.pos, want - done);
            // SDL adds with clipping at the format's limits; volume 0 only advances.
            if (volume > 0) SDL_MixAudioFormat(out + done, data.data() + c.pos, format_.format, static_cast<Uint32>(n), volume);
            c.pos += n;
            done += n;
            // A sound that ends exactly with the buffer is stopped or rewound now, so the next
            // call never starts past its data.
            if (c.pos < data.size()) continue;
            c.pos = 0;
            if (!c.loop) {
                c.playing = false;
                break;
            }
        }
    }
}

}  // namespace engine::audio
