#pragma once
// Recorded play: every input event with the frame it was applied in, the run's
// seed, frame time and screen, the options that shape the game, the saved state
// it started from, and a digest of the game's state after every frame. A replay
// feeds the same events to the same frames and compares the digests, so a run
// that goes another way is caught at the first frame that differs.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

namespace game {

// A digest of every saved value (16 hex digits).
std::string SavedStateDigest();
// A digest of what a replay must reproduce after a frame: the saved state, the
// screens open, the level part on the bench and the phase of each of its items.
// Nothing that drawing changes.
std::string FrameDigest();

struct Recording {
    static constexpr const char* kMagic = "repair-bench recording 1";

    struct Event {
        long frame = 0;
        engine::InputEvent::Type type = engine::InputEvent::Type::PointerDown;
        engine::Vec2 position{0, 0};
        char key = 0;
    };
    // A step of the bot that is not a touch: the appliance it started at.
    struct Placement {
        long frame = 0;
        int applianceID = 0;
    };

    uint32_t seed = 12345u;
    float frameTime = 1.0f / 60.0f;
    int width = 0, height = 0;
    std::vector<std::string> args;  // command-line options that shape the game
    std::vector<std::pair<std::string, std::string>> saved;  // the saved state at the start (SettingsStore::Entries)
    std::optional<std::string> devSwitches;  // the data folder's switch file, when there was one
    std::vector<Event> events;
    std::vector<Placement> placements;
    std::vector<std::string> digests;  // FrameDigest after each frame, by frame
    long frames = 0;
    std::string finalDigest;  // SavedStateDigest after the last frame
    bool finished = false;

    // Reads a recording; none, with error naming the file and line, when it is not one.
    static std::optional<Recording> Read(const std::string& path, std::string& error);
};

// The world's recorder: with Start, writes a recording while the world runs —
// events as they are applied, a digest at the end of each frame — and its
// closing line on Finish or when the world ends; with Watch, only keeps the
// last frame's digest (for a replay). Made before the game's start-up, so its
// digest comes at the same point of the frame in a recording and its replay.
class InputRecorder : public engine::WorldSystem {
public:
    explicit InputRecorder(engine::World& world) : world_(world) {}
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // header: seed, frame time, size, args, saved state and switch file of the run. False when the file cannot be written.
    bool Start(const Recording& header, const std::string& path);
    void Watch() { watching_ = true; }
    bool IsRecording() const { return ok_ && !finished_; }
    const std::string& LastDigest() const { return lastDigest_; }
    long Frames() const { return frames_; }
    void NotePlacement(int applianceID);
    void Finish();

    void OnPhase(engine::FramePhase phase) override;
    void OnWorldEnding() override { Finish(); }

private:
    void Line(const std::string& text);
    engine::World& world_;
    std::string path_;
    std::ofstream out_;
    bool ok_ = false;
    bool finished_ = false;
    bool watching_ = false;
    long frames_ = 0;
    std::string lastDigest_, lastSaved_;
};

// Text safe for one space-separated field of a recording line, and back.
std::string EscapeField(const std::string& text);
std::string UnescapeField(const std::string& text);

}  // namespace game

namespace game {
class FrameDriver;

// Plays a recording's events into a freshly started game (same seed, frame time
// and screen as the recording's, its InputRecorder made before start-up) and
// checks each frame's digest and the saved state at the end. Empty when the replay matched; else what differed and at
// which frame.
std::string Replay(const Recording& recording, FrameDriver& frames);

}  // namespace game
