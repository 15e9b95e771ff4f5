// Synthesizes the game's sound clips at build time: clicks, screw squeaks,
// whooshes, coins, chimes, a fanfare, the speaker's beat and the tool loops. Writes 16-bit mono
// WAV files named after the sounds into <out>/Sounds/. Loops are whole
// numbers of their base period so they repeat without a click.
//
//   gen_sounds OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
// Samples per second for each clip; Make, Mix and the WAV header all use it, so lengths and pitch
// stay in step.
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// A linear congruential generator that wraps at 32 bits. The same seed gives the same samples, so
// repeated builds make the same clips.
struct Noise {
    uint32_t s = 0x12345u;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // Drops the weaker low 8 bits; the other 24, divided by 2^23, run from 0 to just under 2,
        // so the result lies in [-1, 1).
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

using Clip = std::vector<float>;

// Calls f once per sample in rising order, which lets f carry a phase, a filter or a noise state
// from one call to the next. The length is cut to whole samples: 0.05 s gives 1102.
Clip Make(float seconds, const std::function<float(float, int)>& f) {
    Clip c(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < c.size(); ++i) c[i] = f(static_cast<float>(i) / kRate, static_cast<int>(i));
    return c;
}
// A straight rise over attack times a fall that starts at once; by t = decay the fall is down to
// about 0.37. The floor on attack avoids dividing by zero.
float Env(float t, float attack, float decay) { return std::min(1.0f, t / std::max(attack, 1e-4f)) * std::exp(-t / decay); }
float Sine(float t, float hz) { return std::sin(kTau * hz * t); }
// A bell-like tone: a few inharmonic partials that die at different speeds.
float Bell(float t, float hz) {
    // The weights add up to 1, so a bell stays within -1 to 1.
    return 0.6f * Sine(t, hz) * std::exp(-t * 3) + 0.25f * Sine(t, hz * 2.76f) * std::exp(-t * 6) +
           0.15f * Sine(t, hz * 5.4f) * std::exp(-t * 10);
}
// Grows the target with silence when the clip runs past its end, so an empty Clip is a valid
// start. Sums may pass 1; WriteWav scales them back.
void Mix(Clip& into, const Clip& c, float at, float gain = 1) {
    size_t start = static_cast<size_t>(at * kRate);
    if (into.size() < start + c.size()) into.resize(start + c.size(), 0);
    for (size_t i = 0; i < c.size(); ++i) into[start + i] += c[i] * gain;
}
// One-pole low pass over noise, for rushing and brushing sounds.
Clip FilteredNoise(float seconds, float smooth, const std::function<float(float)>& env, uint32_t seed) {
    // The filter state lives outside the lambda and moves a share of the way to each new noise
    // value: smooth near 1 leaves the hiss bright, near 0 only a dull rush is left.
    Noise n{seed};
    float y = 0;
    return Make(seconds, [&](float t, int) {
        y += (n.Next() - y) * smooth;
        return y * env(t);
    });
}

Clip Click() { return Make(0.05f, [](float t, int) { return Sine(t, 1400) * Env(t, 0.001f, 0.008f); }); }
Clip Button() {
    // The heard pitch is the slope of the phase, 900 - 6000t, so it falls from 900 Hz to 180 Hz at
    // 0.12 s, twice as fast as the formula suggests.
    return Make(0.12f, [](float t, int) { return Sine(t, 900 - 3000 * t) * Env(t, 0.002f, 0.03f) * 0.8f; });
}
Clip Coin() {
    Clip c = Make(0.4f, [](float t, int) { return 0.5f * Bell(t, 1976) * Env(t, 0.001f, 0.2f); });
    Mix(c, Make(0.35f, [](float t, int) { return 0.5f * Bell(t, 2637) * Env(t, 0.001f, 0.2f); }), 0.07f);
    return c;
}
Clip Chime(float base) {
    Clip c;
    // Ratios of a major chord: root, third, fifth. Each note starts 0.09 s after the one before
    // and rings on.
    float notes[3] = {1.0f, 1.26f, 1.5f};
    for (int i = 0; i < 3; ++i) Mix(c, Make(1.0f, [&](float t, int) { return 0.4f * Bell(t, base * notes[i]); }), i * 0.09f);
    return c;
}
Clip Fanfare() {
    Clip c;
    float notes[4] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        // Notes start 0.16 s apart and the short ones last 0.18 s, so each runs slightly into the
        // next; the last is held for 0.9 s.
        float hz = notes[i], len = i == 3 ? 0.9f : 0.18f;
        // Brassy: a few odd harmonics with a soft attack.
        Mix(c, Make(len, [hz, len](float t, int) {
                float s = Sine(t, hz) + 0.4f * Sine(t, hz * 3) + 0.2f * Sine(t, hz * 5);
                return 0.25f * s * std::min(1.0f, t / 0.02f) * std::min(1.0f, (len - t) / 0.05f);
            }),
            i * 0.16f);
    }
    return c;
}
// The speaker's beat: four kicks at 120 a minute with a bass line under them and
// a bright chord on top; the speaker's success animation pumps its cones on the kicks.
Clip Beat() {
    Clip c;
    const float bass[4] = {55.0f, 55.0f, 73.42f, 65.41f};
    for (int k = 0; k < 4; ++k) {
        // The pitch term drops quickly from 165 towards 45, which gives the kick its punch. Kicks
        // fall at 0, 0.5, 1 and 1.5 s, the bass notes 0.25 s after each.
        Mix(c, Make(0.3f, [](float t, int) { return 0.9f * Sine(t, 120 * std::exp(-t * 18) + 45) * Env(t, 0.001f, 0.09f); }), k * 0.5f);
        const float hz = bass[k];
        Mix(c, Make(0.45f, [hz](float t, int) {
                return 0.35f * (Sine(t, hz) + 0.3f * Sine(t, hz * 2)) * Env(t, 0.01f, 0.25f);
            }),
            k * 0.5f + 0.25f);
        // A seed per beat makes the four hiss ticks differ from each other but not from build to
        // build.
        Noise n{static_cast<uint32_t>(41 + k)};
        Mix(c, Make(0.06f, [&n](float t, int) { return 0.15f * n.Next() * Env(t, 0.001f, 0.015f); }), k * 0.5f + 0.25f);
    }
    const float chord[3] = {440.0f, 554.37f, 659.25f};
    for (float hz : chord)
        Mix(c, Make(1.9f, [hz](float t, int) { return 0.07f * (Sine(t, hz) + 0.3f * Sine(t, hz * 2)) * Env(t, 0.02f, 0.9f); }), 0.0f);
    return c;
}
Clip Whoosh(float seconds) {
    // Half a sine wave as envelope: silent at both ends and loudest in the middle.
    return FilteredNoise(seconds, 0.08f, [seconds](float t) { return std::sin(3.14159f * t / seconds) * 0.9f; }, 7);
}
// A loop whose period divides its length.
Clip Loop(float seconds, const std::function<float(float, int)>& f) { return Make(seconds, f); }
Clip Squeak() {
    Noise n{3};
    return Loop(0.5f, [&](float t, int) {
        float wobble = 2000 + 300 * Sine(t, 6);
        // The phase is the integral of a pitch that swings 300 Hz around 2000, six times a second.
        // Multiplying t by the moving pitch instead would make the swing grow with time. In 0.5 s
        // the parts complete 1000, 3 and 6 whole cycles, so the tone joins up.
        float phase = kTau * (2000 * t - 300 / (kTau * 6) * std::cos(kTau * 6 * t));
        (void)wobble;
        return 0.3f * std::sin(phase) * (0.6f + 0.4f * Sine(t, 12)) + 0.05f * n.Next();
    });
}
// hz times seconds must be a whole number for the loop to join: 90 Hz over 1.5 s is 135 cycles.
Clip Motor(float hz, float seconds) {
    return Loop(seconds, [hz](float t, int) {
        float s = Sine(t, hz) + 0.5f * Sine(t, hz * 2) + 0.25f * Sine(t, hz * 3);
        return 0.3f * s;
    });
}
Clip SpinUp() {
    // The phase is summed sample by sample, so the climb from 40 to 200 Hz stays smooth. It ends
    // on the 200 Hz that Polishing runs at.
    float phase = 0;
    return Make(0.6f, [&](float t, int) {
        float hz = 40 + 160 * std::min(1.0f, t / 0.5f);
        phase += kTau * hz / kRate;
        return 0.3f * (std::sin(phase) + 0.5f * std::sin(phase * 2)) * std::min(1.0f, t / 0.05f);
    });
}
Clip Thud() { return Make(0.25f, [](float t, int) { return 0.9f * Sine(t, 110 - 120 * t) * Env(t, 0.002f, 0.06f); }); }
Clip Pop() {
    Clip c = Make(0.15f, [](float t, int) { return 0.7f * Sine(t, 300 + 2000 * t) * Env(t, 0.001f, 0.04f); });
    Noise n{11};
    // Noise above 0.97 is about 1.5 % of the samples, which leaves sparse, fading crackles after
    // the pop.
    Mix(c, Make(0.6f, [&](float t, int) { return (n.Next() > 0.97f ? 0.6f : 0.0f) * std::exp(-t * 4); }), 0.05f);
    return c;
}
Clip Sweep(float from, float to, float seconds) {
    float phase = 0;
    return Make(seconds, [&](float t, int) {
        phase += kTau * (from + (to - from) * t / seconds) / kRate;
        // Short ramps at both ends keep the sweep from starting or stopping with a click.
        return 0.4f * std::sin(phase) * std::min(1.0f, t / 0.01f) * std::min(1.0f, (seconds - t) / 0.05f);
    });
}

bool WriteWav(const std::filesystem::path& path, const Clip& c) {
    float peak = 0;
    for (float s : c) peak = std::max(peak, std::abs(s));
    // Only loud clips are scaled: a peak of 1.9 gets a gain of 0.5, while a quiet clip keeps its
    // level.
    float gain = peak > 0.95f ? 0.95f / peak : 1.0f;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // Writes the bytes in the machine's own order; WAV is little-endian, so the build host must be
    // too.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(c.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // sample frame, bits per sample. The order is fixed by the format.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Going through int16_t first keeps the sign bits when the value is written as an unsigned
    // word.
    for (float s : c) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767))));
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds OUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    // An error here is not reported at once; it shows when the first clip cannot be opened.
    std::filesystem::create_directories(dir, ec);
    // Film's envelope draws from this once per sample, so it must outlive the building of the
    // list. About a fifth of the samples come out loud.
    Noise crackle{5};
    std::vector<std::pair<std::string, Clip>> clips = {
        {"Click", Click()},
        {"Button", Button()},
        {"Place", Thud()},
        {"Screwing", Squeak()},
        {"Screw_Over", [] {
             Clip c = Click();
             Mix(c, Thud(), 0.01f, 0.5f);
             return c;
         }()},
        {"Brush", FilteredNoise(1.0f, 0.3f, [](float t) { return 0.5f + 0.2f * std::sin(kTau * 4 * t); }, 21)},
        {"Film", FilteredNoise(1.0f, 0.6f, [&](float) { return crackle.Next() > 0.6f ? 0.6f : 0.15f; }, 23)},
        {"Painting", FilteredNoise(1.0f, 0.9f, [](float) { return 0.35f; }, 25)},
        {"Polish_Start", SpinUp()},
        {"Polishing", Motor(200, 1.0f)},
        {"Whoosh", Whoosh(0.4f)},
        {"Percent", Make(0.04f, [](float t, int) { return 0.5f * Sine(t, 2200) * Env(t, 0.001f, 0.01f); })},
        {"GetMoney", Coin()},
        {"GetKey", Chime(1318.5f)},
        {"ChooseSkin", Chime(880)},
        {"ChooseSkinRandom", Make(0.06f, [](float t, int) { return 0.5f * Sine(t, 1700) * Env(t, 0.001f, 0.015f); })},
        {"LuckyboxOpen", [] {
             Clip c = Pop();
             Mix(c, Chime(1046.5f), 0.1f);
             return c;
         }()},
        {"ColorRibbonBoom", Pop()},
        {"BestReward", Fanfare()},
        {"GetNewAppliance", Fanfare()},
        {"ShowBonusUI", Sweep(400, 1200, 0.5f)},
        {"Upgrade", [] {
             Clip c = Sweep(300, 900, 0.35f);
             Mix(c, Chime(1174.7f), 0.3f);
             return c;
         }()},
        {"FixedShape", Chime(987.8f)},
        {"Microwave", Make(1.0f, [](float t, int) { return 0.5f * Bell(t, 1568); })},
        {"WashingMachine", Motor(90, 1.5f)},
        {"Television", FilteredNoise(1.0f, 0.95f, [](float t) { return 0.3f * std::exp(-t * 2); }, 27)},
        {"Refrigerator", Motor(60, 1.5f)},
        {"AirCondition", Whoosh(1.2f)},
        {"Audio", Beat()},
    };
    // Stops at the first failure with a non-zero exit; files written before it stay.
    for (auto& [name, clip] : clips) {
        if (!WriteWav(dir / (name + ".wav"), clip)) {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", (dir / (name + ".wav")).string().c_str());
            return 1;
        }
    }
    return 0;
}
