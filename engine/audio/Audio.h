#pragma once
// Sound on SDL's audio device, mixed by Mixer: clips loaded by resource path
// ("Sounds/Click"), and audio sources, each with its own mixer channel, that
// play a clip once or looping at a volume. Without an audio device (or with SDL's dummy
// driver in tests) the same bookkeeping runs, so callers never branch.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reflect/Reflect.h"

namespace engine::audio {

struct Sound;

class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A missing or unreadable clip is logged with its path; null then.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    // The decoded sound, in the device's format. A WAV file is decoded when it
    // first plays: start-up reads only its header (most sounds of a session are
    // never heard, and none in a headless run). Null when it cannot be read (logged).
    std::shared_ptr<const Sound> Samples() const;

private:
    AudioClip() = default;
    std::string name_;
    std::string file_;
    float length_ = 0;
    mutable std::shared_ptr<const Sound> sound_;
    mutable bool unreadable_ = false;
};

class AudioDevice {
public:
    // Opens the device once; false (logged) when there is none, and sounds stay silent.
    static bool Open();
    // A run nobody hears (headless) opens SDL's silent device unless
    // SDL_AUDIODRIVER names one: no sound card is searched for, which takes
    // time and fills the console with the sound driver's complaints.
    static void UseSilentDevice(bool silent = true);
    static bool IsOpen();
    static void Close();
    // Mixer channels allocated so far; sources take one each and more are added on demand.
    static int ChannelCount();
    static int AcquireChannel();
    static void ReleaseChannel(int channel);
    static void SetMasterVolume(float v);
    static float MasterVolume();
};

class AudioSource : public ComponentOf<AudioSource> {
public:
    std::string clipPath;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    static void DeclareFields(reflect::RecordBuilder<AudioSource>& f);
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> c);
    void SetClip(const std::string& path);
    void SetVolume(float v);
    // Plays from the start (replacing what this source played).
    void Play();
    void Stop();
    bool IsPlaying() const;
    int Channel() const { return channel_; }

protected:
    void Awake() override;
    void OnDisable() override { Stop(); }

private:
    std::shared_ptr<AudioClip> clip_;
    int channel_ = -1;
    bool started_ = false;  // for the bookkeeping without a device
    double startTime_ = 0;
    bool startedLoop_ = false;
};

}  // namespace engine::audio
