/*
 * Plays WAV clips through one process-wide SDL output device. A source takes a channel number on
 * its first play, gets the clip's samples decoded into the device's layout and hands both to the
 * mixer, which the device thread reads in its callback. Device state sits in one static record,
 * and calls that change channels or volumes in the mixer take the device lock. When no device
 * opens, channel numbers are still handed out and playback is timed by the world's clock.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine::audio {
namespace {
// Once Open has returned, the mixer exists exactly while id is nonzero. used has one entry per
// channel, so its size equals channels.
struct DeviceState {
    // Set by the first Open whatever its outcome, so a failed open is not retried for every sound.
    bool tried = false;
    SDL_AudioDeviceID id = 0;
    std::unique_ptr<Mixer> mixer;
    int channels = 0;
    std::vector<bool> used;
    float master = 1.0f;
};
DeviceState& Dev() {
    static DeviceState d;
    return d;
}
double Now() {
    World* w = World::CurrentOrNull();
    return w ? static_cast<double>(w->time.unscaledTime) : 0.0;
}
bool& SilentDevice() {
    static bool silent = false;
    return silent;
}
// The device thread runs the callback with this lock held.
class Locked {
public:
    Locked() {
        if (Dev().id) SDL_LockAudioDevice(Dev().id);
    }
    ~Locked() {
        if (Dev().id) SDL_UnlockAudioDevice(Dev().id);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};
// Runs on the device thread. It uses the mixer unchecked, which holds because Open starts the
// device only after creating the mixer and Close stops it before destroying the mixer.
void FillDeviceBuffer(void*, Uint8* out, int bytes) { Dev().mixer->Mix(out, bytes); }
}  // namespace

// Read only while Open makes its attempt, so it must be called before that.
void AudioDevice::UseSilentDevice(bool silent) { SilentDevice() = silent; }

bool AudioDevice::Open() {
    DeviceState& d = Dev();
    if (d.tried) return d.id != 0;
    d.tried = true;
    if (SilentDevice() && !std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("Audio: no audio device ({}); sounds are silent", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillDeviceBuffer;
    SDL_AudioSpec have{};
    // Clips are converted to whatever rate and layout the device prefers, once,
    // rather than SDL converting the mix on every buffer.
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (d.id == 0) {
        Log::Warning("Audio: cannot open the audio device ({}); sounds are silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    d.mixer = std::make_unique<Mixer>(SoundFormat{have.format, have.channels, have.freq, have.silence});
    d.channels = 16;
    d.used.assign(static_cast<size_t>(d.channels), false);
    d.mixer->SetChannelCount(d.channels);
    d.mixer->SetMasterVolume(d.master);
    SDL_PauseAudioDevice(d.id, 0);
    return true;
}

bool AudioDevice::IsOpen() { return Dev().id != 0; }

void AudioDevice::Close() {
    DeviceState& d = Dev();
    if (d.id) {
        SDL_CloseAudioDevice(d.id);  // joins the device thread
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Clears tried too, so a later Open makes a new attempt.
    d = DeviceState{};
}

int AudioDevice::ChannelCount() { return Dev().channels; }

// Takes the lowest free channel, doubling the count when none is left: with 16 in use the count
// becomes 32 and channel 16 is returned. Without a device the list starts empty, so the first call
// makes 16 and returns 0.
int AudioDevice::AcquireChannel() {
    DeviceState& d = Dev();
    Open();
    auto free = std::find(d.used.begin(), d.used.end(), false);
    if (free == d.used.end()) {
        // All taken: add channels at run time.
        d.channels = std::max(16, d.channels * 2);
        const size_t first = d.used.size();
        d.used.resize(static_cast<size_t>(d.channels), false);
        if (d.mixer) {
            // Growing may move the channel array, which the device thread walks while mixing.
            Locked lock;
            d.mixer->SetChannelCount(d.channels);
        }
        free = d.used.begin() + static_cast<std::ptrdiff_t>(first);
    }
    *free = true;
    return static_cast<int>(free - d.used.begin());
}

void AudioDevice::ReleaseChannel(int channel) {
    DeviceState& d = Dev();
    if (channel < 0 || static_cast<size_t>(channel) >= d.used.size()) return;
    if (d.mixer) {
        Locked lock;
        // Halted before it is marked free, so the next owner starts with a silent channel.
        d.mixer->Halt(channel);
    }
    d.used[static_cast<size_t>(channel)] = false;
}

void AudioDevice::SetMasterVolume(float v) {
    DeviceState& d = Dev();
    d.master = std::clamp(v, 0.0f, 1.0f);
    if (d.mixer) {
        Locked lock;
        d.mixer->SetMasterVolume(d.master);
    }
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
    // Other chunks may precede the two needed, so they are stepped over; the cap ends the walk if
    // data is not found among the first 64.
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
            // The 16 bytes read are taken off, and an odd size is followed by a pad byte: 18 skips
            // 2 more, 17 skips 1 and the pad.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // For 16 bits and 2 channels a frame is 4 bytes, so 176400 bytes at 44100 Hz give
            // 44100 frames, or 1 second.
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

namespace {
// A WAV file decoded into the mixer's format (a silent device's when none is
// open, which only measures it); null when unreadable, logged with the file.
std::shared_ptr<const Sound> Decode(const std::string& name, const std::string& file, float& seconds) {
    static const Mixer measure(SoundFormat{AUDIO_S16SYS, 2, 44100, 0});
    // Decoding needs no lock, since it reads only the mixer's format, which does not change after
    // construction.
    const Mixer& mixer = Dev().mixer ? *Dev().mixer : measure;
    std::string error = "cannot open the file";
    std::shared_ptr<const Sound> sound;
    if (auto bytes = Resources::ReadResolved(file)) sound = mixer.Decode(bytes->data(), bytes->size(), seconds, error);
    if (!sound) Log::Error("Audio clip {}: cannot read {} ({})", name, file, error);
    return sound;
}
}  // namespace

std::shared_ptr<const Sound> AudioClip::Samples() const {
    if (unreadable_ || !AudioDevice::Open()) return nullptr;
    // Decoded again only if the device was reopened in another format.
    if (sound_ && Dev().mixer->InFormat(*sound_)) return sound_;
    float seconds = 0;
    sound_ = Decode(name_, file_, seconds);
    // A failure is remembered, so later plays neither read the file nor log it again.
    unreadable_ = !sound_;
    return sound_;
}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path) {
    // Weak entries share a clip while someone holds it without keeping it alive themselves; an
    // expired one is loaded afresh and replaced.
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end())
        if (auto c = it->second.lock()) return c;
    auto file = Resources::Resolve(path, {".wav"});
    if (!file) {
        Log::Error("Audio clip {}: not found", path);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::string(path);
    clip->file_ = *file;
    if (!WavLength(*file, clip->length_)) {
        // Not a plain WAV: decode now, so a file that cannot be read is reported here.
        auto sound = Decode(clip->name_, *file, clip->length_);
        if (!sound) return nullptr;
        if (AudioDevice::IsOpen()) clip->sound_ = std::move(sound);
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
    // A clone carries only the declared fields, so its clip is found again here from the path; a
    // clip set earlier is kept.
    if (!clip_ && !clipPath.empty()) clip_ = AudioClip::Load(clipPath);
    if (playOnAwake) Play();
}

// The mixer holds its own reference to the samples, so a sound already playing goes on until the
// next Play or Stop.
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
    if (channel_ >= 0 && Dev().mixer) {
        Locked lock;
        Dev().mixer->SetVolume(channel_, volume);
    }
}

void AudioSource::Play() {
    if (!clip_) {
        if (!clipPath.empty()) Log::Error("Audio source {}: clip {} is missing; nothing plays", Name(), clipPath);
        return;
    }
    // The channel is kept until the source is destroyed, so a replay replaces the source's own
    // earlier sound.
    if (channel_ < 0) channel_ = AudioDevice::AcquireChannel();
    if (channel_ < 0) return;
    started_ = true;
    startedLoop_ = loop;
    startTime_ = Now();
    if (!Dev().mixer) return;
    auto sound = clip_->Samples();  // decoded outside the lock: the device never waits on a file
    Locked lock;
    // Clamped again because volume is a public field that can be set without SetVolume. A null
    // sound leaves the channel idle.
    Dev().mixer->Play(channel_, std::move(sound), loop, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSource::Stop() {
    started_ = false;
    if (channel_ >= 0 && Dev().mixer) {
        Locked lock;
        Dev().mixer->Halt(channel_);
    }
}

// With a mixer its channel decides, and a one-shot ends when its samples run out. Without one, a
// one-shot of 1.5 seconds started at 10 counts as playing until 11.5, and a loop until Stop.
bool AudioSource::IsPlaying() const {
    if (!started_ || channel_ < 0) return false;
    if (Dev().mixer) {
        Locked lock;
        return Dev().mixer->Playing(channel_);
    }
    return startedLoop_ || (clip_ && Now() - startTime_ < clip_->Length());
}

}  // namespace engine::audio
