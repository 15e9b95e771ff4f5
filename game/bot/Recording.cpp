/*
 * Turns a run of the game into a text file of one record per line, reads such a file back, and
 * plays it into a fresh run to see whether the game goes the same way. InputRecorder numbers its
 * events, placements and digests by the count of frames finished so far, and Replay feeds them in
 * by that same number. State is compared as short hashes, one taken at the end of each frame and
 * one of the saved values at the close. Start has to succeed before Line writes anything, and
 * Finish writes the closing line without which Read refuses the file.
 */
#include "game/bot/Recording.h"

#include <fmt/format.h>

#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/appliance/ItemBase.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/FrameDriver.h"
#include "game/progress/LevelController.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {

// A running 64-bit hash in the FNV-1a manner: xor a byte in, then multiply. The order of Add calls
// matters, so callers must feed their values in the same order in a recording and its replay.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(const std::string& s) {
        // The bytes are taken as unsigned because a negative char would sign-extend and flip the
        // upper bits of h as well.
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        // A separator closes each string, so that "ab" then "c" hashes differently from "a" then
        // "bc".
        h = (h ^ 0x1fu) * 1099511628211ull;
    }
    // Padded to 16 digits and free of spaces, so a digest is always one field of a recording line.
    std::string Hex() const { return fmt::format("{:016x}", h); }
};

// These words are part of the file format: changing one makes existing recordings unreadable.
const char* TypeWord(engine::InputEvent::Type t) {
    switch (t) {
        case engine::InputEvent::Type::PointerDown: return "down";
        case engine::InputEvent::Type::PointerMove: return "move";
        case engine::InputEvent::Type::PointerUp: return "up";
        case engine::InputEvent::Type::Back: return "back";
        case engine::InputEvent::Type::KeyUp: return "key";
    }
    return "?";
}

std::optional<engine::InputEvent::Type> ParseType(const std::string& w) {
    using T = engine::InputEvent::Type;
    // Matches against TypeWord itself, so the words written and the words read cannot drift apart.
    // A new event type needs a case there and an entry in this list.
    for (T t : {T::PointerDown, T::PointerMove, T::PointerUp, T::Back, T::KeyUp})
        if (w == TypeWord(t)) return t;
    return std::nullopt;
}

// Floats written so they read back to the same bits.
std::string Exact(float v) { return fmt::format("{:.9g}", v); }

}  // namespace

// Space, control characters, the percent sign and bytes from 0x7f up become a percent sign and two
// hex digits, so "a b%" is written as "a%20b%25". Line breaks are covered too, which keeps a
// record on one line.
std::string EscapeField(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%' || c >= 0x7f)
            out += fmt::format("%{:02X}", c);
        else
            out += static_cast<char>(c);
    }
    // An empty field would vanish when the line is split at spaces. The mark is unambiguous
    // because a real percent sign comes out as "%25".
    return out.empty() ? "%" : out;  // a lone % is the empty text
}

std::string UnescapeField(const std::string& text) {
    if (text == "%") return {};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the percent sign; a shorter tail is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            unsigned v = 0;
            if (std::sscanf(text.substr(i + 1, 2).c_str(), "%2X", &v) == 1) {
                out += static_cast<char>(v);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string SavedStateDigest() {
    Fnv f;
    for (const auto& [key, value] : engine::SettingsStore::Default().Entries()) {
        f.Add(key);
        f.Add(value);
    }
    return f.Hex();
}

std::string FrameDigest() {
    Fnv f;
    // The saved values enter as their finished digest, so any change to them changes the frame's
    // digest too.
    f.Add(SavedStateDigest());
    if (UIManager* m = UIManager::InstanceOrNull())
        for (UIType t : m->OpenedUI()) f.Add(std::to_string(static_cast<int>(t)));
    f.Add(std::to_string(LevelController::State().currLevelPartID));
    // Where the appliance on the bench stands, item by item: a touch that missed shows at once.
    if (auto* model = dynamic_cast<GroupModel*>(LevelController::GetCurrAppliance()))
        if (Group* group = model->GetGroup()) {
            // One letter per item, from 'a' to 'p', with its four flags as bits. An item with
            // isPart01 set that is also finished gives 1 + 8 = 9, the letter 'j'.
            std::string phases;
            for (auto* item : group->gameObject()->GetComponentsInChildren<ItemBase>(true))
                phases += static_cast<char>('a' + (item->isPart01 ? 1 : 0) + (item->isPart02 ? 2 : 0) +
                                            (item->isStartSuccess ? 4 : 0) + (item->IsFinish() ? 8 : 0));
            f.Add(phases);
            f.Add(group->isSuccess ? "done" : "working");
        }
    return f.Hex();
}

// The first word of a line picks the kind of record, and the first line that does not parse ends
// the reading. The header records may come in any order after the first line, but a size and an
// end are required.
std::optional<Recording> Recording::Read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = fmt::format("cannot read the recording '{}'", path);
        return std::nullopt;
    }
    Recording r;
    std::string line;
    long number = 0;
    // Captures number by reference, so the message names the line being read at the time of the
    // call.
    auto bad = [&](const std::string& why) {
        error = fmt::format("{}:{}: {}", path, number, why);
        return std::nullopt;
    };
    // An empty file fails here as well; number is still 0 then, so it is set before the message is
    // built.
    if (!std::getline(in, line) || line != kMagic) {
        number = 1;
        return bad(fmt::format("not a recording (the first line is not '{}')", kMagic));
    }
    number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream f(line);
        std::string word;
        f >> word;
        if (word == "d") {
            long frame = 0;
            std::string digest;
            // A digest's frame must equal the count already read: frame 3 is accepted only when
            // three digests are held. The index in digests is therefore the frame number, which
            // Replay relies on.
            if (!(f >> frame >> digest) || frame != static_cast<long>(r.digests.size()))
                return bad("a frame digest out of order");
            r.digests.push_back(digest);
        } else if (word == "e") {
            Event e;
            std::string type;
            if (!(f >> e.frame >> type)) return bad("an event without its frame and kind");
            auto t = ParseType(type);
            if (!t) return bad(fmt::format("an event of unknown kind '{}'", type));
            e.type = *t;
            // Only pointer events carry a position and only KeyUp a key; Back ends after its kind.
            // This must match what the handler in Start writes.
            if (e.type == engine::InputEvent::Type::PointerDown || e.type == engine::InputEvent::Type::PointerMove ||
                e.type == engine::InputEvent::Type::PointerUp) {
                if (!(f >> e.position.x >> e.position.y)) return bad("a pointer event without its position");
            } else if (e.type == engine::InputEvent::Type::KeyUp) {
                if (!(f >> e.key)) return bad("a key event without its key");
            }
            // Equal frames are fine, since several events can fall in one frame. Going backwards
            // is refused because Replay walks the list once with an index that only moves forward.
            if (e.frame < 0 || (!r.events.empty() && e.frame < r.events.back().frame))
                return bad("an event out of order");
            r.events.push_back(e);
        } else if (word == "place") {
            Placement p;
            if (!(f >> p.frame >> p.applianceID)) return bad("a placement without its frame and appliance");
            r.placements.push_back(p);
        } else if (word == "seed") {
            if (!(f >> r.seed)) return bad("a seed that is not a number");
        } else if (word == "frame-time") {
            if (!(f >> r.frameTime) || !(r.frameTime > 0)) return bad("a frame time that is not above 0");
        } else if (word == "size") {
            if (!(f >> r.width >> r.height) || r.width < 1 || r.height < 1) return bad("a size that is not WxH");
        } else if (word == "arg") {
            std::string a;
            if (!(f >> a)) return bad("an empty option");
            r.args.push_back(UnescapeField(a));
        } else if (word == "saved") {
            std::string k, v;
            if (!(f >> k >> v)) return bad("a saved value without its key and value");
            v = UnescapeField(v);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (v.rfind("i:", 0) != 0 && v.rfind("s:", 0) != 0) return bad("a saved value that is not i:N or s:TEXT");
            r.saved.emplace_back(UnescapeField(k), v);
        } else if (word == "switches") {
            std::string t;
            if (!(f >> t)) return bad("a switch file without its text");
            // Setting the optional keeps an empty switch file, written as a lone percent sign,
            // apart from a run that had none.
            r.devSwitches = UnescapeField(t);
        } else if (word == "end") {
            if (!(f >> r.frames >> r.finalDigest)) return bad("an end without its frame count and digest");
            r.finished = true;
        } else {
            return bad(fmt::format("an unknown line '{}'", word));
        }
    }
    if (!r.finished) {
        error = fmt::format("{}: the recording has no end line (the recorded run did not finish)", path);
        return std::nullopt;
    }
    // Width is still 0 only if no size line came, as a size line with a value below 1 was refused
    // above. Testing the width alone is enough.
    if (r.width < 1) {
        error = fmt::format("{}: the recording names no screen size", path);
        return std::nullopt;
    }
    return r;
}

bool InputRecorder::Start(const Recording& header, const std::string& path) {
    path_ = path;
    out_.open(path, std::ios::trunc);
    if (!out_) {
        engine::Log::Error("record: cannot write the recording '{}'", path);
        return false;
    }
    // Must be set before the first Line call, which drops its text while ok_ is false.
    ok_ = true;
    watching_ = true;
    Line(Recording::kMagic);
    Line(fmt::format("seed {}", header.seed));
    Line(fmt::format("frame-time {}", Exact(header.frameTime)));
    Line(fmt::format("size {} {}", header.width, header.height));
    for (const std::string& a : header.args) Line("arg " + EscapeField(a));
    // The values go out as given, so they must already begin with "i:" or "s:" for Read to take
    // them.
    for (const auto& [k, v] : header.saved) Line("saved " + EscapeField(k) + " " + EscapeField(v));
    if (header.devSwitches) Line("switches " + EscapeField(*header.devSwitches));
    // Highest priority: every event is seen before a handler can hide it.
    world_.GetSystem<engine::Input>().AddHandler(
        [this](engine::InputEvent& e) {
            // frames_ counts finished frames, so an event during the very first frame is written
            // with 0. The handler only reads the event.
            std::string text = fmt::format("e {} {}", frames_, TypeWord(e.type));
            if (e.type == engine::InputEvent::Type::KeyUp)
                text += fmt::format(" {}", e.key);
            else if (e.type != engine::InputEvent::Type::Back)
                text += " " + Exact(e.position.x) + " " + Exact(e.position.y);
            Line(text);
        },
        std::numeric_limits<int>::max());
    // Gives the end line a digest even if the run closes before its first frame has ended.
    lastSaved_ = SavedStateDigest();
    return true;
}

InputRecorder::~InputRecorder() { Finish(); }

// Works for both uses: with Watch alone, Line drops the text but the digest and the frame count
// still move on. The count goes up last, so the digest carries the number of the frame it closes
// and later events belong to the next one.
void InputRecorder::OnPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame || !watching_) return;
    lastSaved_ = SavedStateDigest();
    lastDigest_ = FrameDigest();
    Line(fmt::format("d {} {}", frames_, lastDigest_));
    ++frames_;
}

void InputRecorder::Line(const std::string& text) {
    if (!ok_ || finished_) return;
    out_ << text << '\n';
}

void InputRecorder::NotePlacement(int applianceID) { Line(fmt::format("place {} {}", frames_, applianceID)); }

void InputRecorder::Finish() {
    // Makes repeated calls harmless: the world's end and the destructor both come here, and only
    // the first call after a good Start writes.
    if (!ok_ || finished_) return;
    // The saved state as the last frame left it: what a replay of these frames compares.
    Line(fmt::format("end {} {}", frames_, lastSaved_));
    // Set after the end line, because Line writes nothing once this is true.
    finished_ = true;
    out_.flush();
    // A stream keeps its failed state, so this one test after the flush also catches writes that
    // failed earlier in the run.
    if (!out_)
        engine::Log::Error("record: writing the recording '{}' failed", path_);
    else
        engine::Log::Info("record: {} frames written to {}", frames_, path_);
    out_.close();
}

std::string Replay(const Recording& r, FrameDriver& frames) {
    InputRecorder& probe = frames.GetWorld().GetSystem<InputRecorder>();
    // Without this OnPhase would return early and LastDigest would stay empty.
    probe.Watch();
    std::string error;
    size_t next = 0, placed = 0;
    // The driver may have run frames before the replay, so progress is measured from here.
    const long base = frames.FramesRun();
    for (long frame = 0; frame < r.frames && error.empty(); ++frame) {
        // Placements due go in before the frame's input, so touches meet the appliance already in
        // place.
        for (; placed < r.placements.size() && r.placements[placed].frame <= frame; ++placed)
            if (!PlaceAppliance(r.placements[placed].applianceID, error)) break;
        engine::Input& input = frames.GetInput();
        // Everything due is queued before the step, so that it is applied in the frame it was
        // recorded in.
        for (; next < r.events.size() && r.events[next].frame <= frame; ++next) {
            const Recording::Event& e = r.events[next];
            engine::InputEvent ev;
            ev.type = e.type;
            ev.position = e.position;
            if (e.type == engine::InputEvent::Type::KeyUp)
                input.QueueKeyUp(e.key);
            else
                input.Queue(ev);
        }
        frames.StepFrames(1);
        // After the step for frame 0 exactly one frame must have been added. Any other count means
        // the driver did not run it, and the probe's digest would be out of date.
        if (frames.FramesRun() - base != frame + 1) {
            error = fmt::format("the game stopped at frame {} of the recording's {}", frame, r.frames);
            break;
        }
        // Frames past the end of the digest list are played without a comparison.
        if (static_cast<size_t>(frame) < r.digests.size() && probe.LastDigest() != r.digests[static_cast<size_t>(frame)])
            error = fmt::format("the replay diverges at frame {}: the game's state is {}, the recording's {}", frame,
                                probe.LastDigest(), r.digests[static_cast<size_t>(frame)]);
    }
    if (!error.empty()) return error;
    const std::string saved = SavedStateDigest();
    if (saved != r.finalDigest)
        return fmt::format("the saved state after {} frames is {}, the recording's {}", r.frames, saved, r.finalDigest);
    return {};
}

}  // namespace game
