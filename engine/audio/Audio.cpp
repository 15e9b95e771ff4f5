#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine::audio {
namespace {
struct DeviceState {
    bool tried = false;
    bool open = false;
    int channels = 0;
    std::vector<bool> used;
    float master = 1.0f;
    int freq = 44100, ch = 2;
    Uint16 format = AUDIO_S16SYS;
};
DeviceState& Dev() {
    static DeviceState d;
    return d;
}
double Now() {
    World* w = World::CurrentOrNull();
    return w ? static_cast<double>(w->time.unscaledTime) : 0.0;
}
}  // namespace

namespace {
bool& SilentDevice() {
    static bool silent = false;
    return silent;
}
}  // namespace

void AudioDevice::UseSilentDevice(bool silent) { SilentDevice() = silent; }

bool AudioDevice::Open() {
    DeviceState& d = Dev();
    if (d.tried) return d.open;
    d.tried = true;
    if (SilentDevice() && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no audio device ({}); sounds are silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("Audio: cannot open the mixer ({}); sounds are silent", Mix_GetError());
        return false;
    }
    Mix_QuerySpec(&d.freq, &d.format, &d.ch);
    d.open = true;
    d.channels = Mix_AllocateChannels(16);
    d.used.assign(static_cast<size_t>(d.channels), false);
    return true;
}

bool AudioDevice::IsOpen() { return Dev().open; }

void AudioDevice::Close() {
    DeviceState& d = Dev();
    if (d.open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    d = DeviceState{};
}

int AudioDevice::ChannelCount() { return Dev().channels; }

int AudioDevice::AcquireChannel() {
    DeviceState& d = Dev();
    Open();
    for (size_t i = 0; i < d.used.size(); ++i)
        if (!d.used[i]) {
            d.used[i] = true;
            return static_cast<int>(i);
        }
    // All taken: add channels at run time.
    int want = std::max(16, d.channels * 2);
    d.channels = d.open ? Mix_AllocateChannels(want) : want;
    d.used.resize(static_cast<size_t>(d.channels), false);
    size_t i = d.used.size() > 0 ? static_cast<size_t>(std::find(d.used.begin(), d.used.end(), false) - d.used.begin()) : 0;
    if (i >= d.used.size()) return -1;
    d.used[i] = true;
    return static_cast<int>(i);
}

void AudioDevice::ReleaseChannel(int channel) {
    DeviceState& d = Dev();
    if (channel < 0 || static_cast<size_t>(channel) >= d.used.size()) return;
    if (d.open) Mix_HaltChannel(channel);
    d.used[static_cast<size_t>(channel)] = false;
}

void AudioDevice::SetMasterVolume(float v) {
    Dev().master = std::clamp(v, 0.0f, 1.0f);
    if (Dev().open) Mix_MasterVolume(static_cast<int>(Dev().master * MIX_MAX_VOLUME));
}
float AudioDevice::MasterVolume() { return Dev().master; }

namespace {
// The play time of a PCM WAV file from its header (format and data chunks); false
// when the file is not one, and the caller decodes it to learn.
bool WavLength(const std::string& file, float& seconds) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    auto u16 = [](const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); };
    auto u32 = [](const unsigned char* p) {
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    };
    uint32_t channels = 0, rate = 0, bits = 0;
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return false;
        const uint32_t size = u32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return false;
            if (u16(fmt) != 1) return false;  // not plain PCM
            channels = u16(fmt + 2);
            rate = u32(fmt + 4);
            bits = u16(fmt + 14);
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            const uint32_t bytesPerFrame = bits / 8 * channels;
            if (bytesPerFrame == 0 || rate == 0) return false;
            seconds = static_cast<float>(size / bytesPerFrame) / static_cast<float>(rate);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return false;
}
}  // namespace

Mix_Chunk* AudioClip::Chunk() const {
    if (decoded_) return chunk_;
    decoded_ = true;
    if (!AudioDevice::Open()) return nullptr;
    chunk_ = Mix_LoadWAV(file_.c_str());
    if (!chunk_) Log::Error("Audio clip {}: cannot read {} ({})", name_, file_, Mix_GetError());
    return chunk_;
}

AudioClip::~AudioClip() {
    if (chunk_ && AudioDevice::IsOpen()) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end())
        if (auto c = it->second.lock()) return c;
    auto file = Resources::Resolve(path, {".wav", ".ogg"});
    if (!file) {
        Log::Error("Audio clip {}: not found", path);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::string(path);
    clip->file_ = *file;
    if (float seconds = 0; WavLength(*file, seconds)) {
        clip->length_ = seconds;
        cache[std::string(path)] = clip;
        return clip;
    }
    // Not a plain WAV: decode now, so a file that cannot be read is reported here.
    clip->decoded_ = true;
    if (AudioDevice::Open()) {
        clip->chunk_ = Mix_LoadWAV(file->c_str());
        if (!clip->chunk_) {
            Log::Error("Audio clip {}: cannot read {} ({})", path, *file, Mix_GetError());
            return nullptr;
        }
        DeviceState& d = Dev();
        int bytesPerFrame = SDL_AUDIO_BITSIZE(d.format) / 8 * d.ch;
        clip->length_ = static_cast<float>(clip->chunk_->alen) / static_cast<float>(bytesPerFrame * d.freq);
    } else {
        // No device: the length still comes from the file.
        SDL_AudioSpec format;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(file->c_str(), &format, &buf, &len)) {
            Log::Error("Audio clip {}: cannot read {} ({})", path, *file, SDL_GetError());
            return nullptr;
        }
        clip->length_ = static_cast<float>(len) / static_cast<float>(SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels * format.freq);
        SDL_FreeWAV(buf);
    }
    cache[std::string(path)] = clip;
    return clip;
}

void AudioSource::DeclareFields(reflect::RecordBuilder<AudioSource>& f) {
    f.Field("clip", &AudioSource::clipPath, "resource path of the clip, such as Sounds/Click");
    f.Field("loop", &AudioSource::loop);
    f.Field("volume", &AudioSource::volume);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
}

AudioSource::~AudioSource() { AudioDevice::ReleaseChannel(channel_); }

void AudioSource::Awake() {
    if (!clip_ && !clipPath.empty()) clip_ = AudioClip::Load(clipPath);
    if (playOnAwake) Play();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    clip_ = std::move(c);
    if (clip_) clipPath = clip_->Name();
}
void AudioSource::SetClip(const std::string& path) {
    clipPath = path;
    clip_ = path.empty() ? nullptr : AudioClip::Load(path);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (channel_ >= 0 && AudioDevice::IsOpen()) Mix_Volume(channel_, static_cast<int>(volume * MIX_MAX_VOLUME));
}

void AudioSource::Play() {
    if (!clip_) {
        if (!clipPath.empty()) Log::Error("Audio source {}: clip {} is missing; nothing plays", Name(), clipPath);
        return;
    }
    if (channel_ < 0) channel_ = AudioDevice::AcquireChannel();
    if (channel_ < 0) return;
    started_ = true;
    startedLoop_ = loop;
    startTime_ = Now();
    if (AudioDevice::IsOpen() && clip_->Chunk()) {
        Mix_HaltChannel(channel_);
        Mix_Volume(channel_, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        Mix_PlayChannel(channel_, clip_->Chunk(), loop ? -1 : 0);
    }
}

void AudioSource::Stop() {
    started_ = false;
    if (channel_ >= 0 && AudioDevice::IsOpen()) Mix_HaltChannel(channel_);
}

bool AudioSource::IsPlaying() const {
    if (!started_ || channel_ < 0) return false;
    if (AudioDevice::IsOpen()) return Mix_Playing(channel_) != 0;
    return startedLoop_ || (clip_ && Now() - startTime_ < clip_->Length());
}

}  // namespace engine::audio
