/*
 * Plays the part of the phone's native layer on the desktop, answering calls by method name from
 * the settings. Call starts simulated ad screens, toasts and a banner; BetweenFrames counts their
 * time down; Finish or CloseEarly takes the ad away and posts the matching callback through
 * Platform::SendMessage. At most one ad occupies screen_ at a time, and changes to it are passed
 * to onScreenChanged. Unknown names and wrong arguments are logged as errors and otherwise have no
 * effect.
 */
#include "game/platform/DesktopNativeSim.h"

#include <chrono>
#include <filesystem>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "game/platform/Platform.h"

namespace game {
namespace {

using Kind = SimScreen::Kind;
using Outcome = DesktopSimSettings::VideoOutcome;

// Strings come out quoted and escaped as JSON, so a comma or quote inside one cannot be mistaken
// for an argument boundary in the log. Arrays take the last branch and print like [0,100].
std::string ArgText(const NativeArg& a) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The replace handler matters: by default dump throws on invalid UTF-8, and a log line
            // would then abort the native call.
            if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long long>) return std::to_string(v);
            else return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        },
        a);
}

std::string ArgsText(const std::vector<NativeArg>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + ArgText(args[i]);
    return out;
}

// The argument kinds each native method takes, in order (variant indexes).
enum ArgKind { kBool = 0, kInt = 1, kLong = 2, kString = 3, kLongArray = 4, kIntArray = 5 };

// The size test comes first and keeps args[i++] in range. Kinds must match exactly: an int where a
// long long is expected fails, as its variant index is 1 and not 2. ArgKind therefore has to
// follow the order of the alternatives in NativeArg.
bool ArgsMatch(const std::vector<NativeArg>& args, std::initializer_list<ArgKind> kinds) {
    if (args.size() != kinds.size()) return false;
    size_t i = 0;
    for (ArgKind k : kinds)
        if (args[i++].index() != static_cast<size_t>(k)) return false;
    return true;
}

// std::get throws if the argument holds another kind, so call this only after expect has accepted
// the list.
const std::string& Str(const NativeArg& a) { return std::get<std::string>(a); }

}  // namespace

DesktopNativeSim::DesktopNativeSim(DesktopSimSettings settings) : settings_(std::move(settings)) {
    if (!settings_.analyticsFile.empty()) {
        // Append mode keeps the events of earlier runs. A failed open leaves the stream in its
        // failed state, which makes Record skip the file and keep events in memory.
        analyticsOut_.open(settings_.analyticsFile, std::ios::app);
        if (!analyticsOut_)
            engine::Log::Error("native sim: cannot open the analytics file \"{}\"; events are only logged",
                               settings_.analyticsFile);
    }
}

const char* DesktopNativeSim::OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Complete: return "ok";
        case Outcome::Skip: return "skip";
        case Outcome::Fail: return "fail";
        case Outcome::Unavailable: return "none";
    }
    return "";
}

// Compares with the names from OutcomeName, so both directions share one spelling. The match is
// exact and case-sensitive: "skip" parses, "Skip" gives nullopt. A new outcome has to be added to
// this list as well as to the switch.
std::optional<Outcome> DesktopNativeSim::ParseOutcome(std::string_view text) {
    for (Outcome o : {Outcome::Complete, Outcome::Skip, Outcome::Fail, Outcome::Unavailable})
        if (text == OutcomeName(o)) return o;
    return std::nullopt;
}

void DesktopNativeSim::Call(std::string_view method, const std::vector<NativeArg>& args) {
    engine::Log::Info("native sim: {}({})", method, ArgsText(args));
    // Checks the arguments before a branch reads them; an empty list means that the method takes
    // none.
    auto expect = [&](std::initializer_list<ArgKind> kinds) {
        if (ArgsMatch(args, kinds)) return true;
        engine::Log::Error("native sim: {} called with unexpected arguments ({})", method, ArgsText(args));
        return false;
    };
    if (method == "internalShowVideoAds") {
        if (!expect({})) return;
        // RewardPending() covers the gap after a video has left the screen but before its delayed
        // reward is posted. A second video in that gap would mix up two rewards.
        if (screen_.kind != Kind::None || RewardPending()) {
            engine::Log::Warning("native sim: an ad is already on screen; video request ignored");
        } else if (settings_.video == Outcome::Unavailable) {
            engine::Log::Warning("native sim: no video to show");
        } else if (settings_.video == Outcome::Fail) {
            Start(Kind::VideoFailed, settings_.failSeconds, "Video failed to play");
        } else if (settings_.video == Outcome::Skip) {
            // An early close is played as half the video, so 10 s configured shows 5 s. Finish
            // then reads the same setting to choose the skipped callback.
            Start(Kind::RewardedVideo, settings_.videoSeconds * 0.5f, "Rewarded video (closed early)");
        } else {
            Start(Kind::RewardedVideo, settings_.videoSeconds, "Rewarded video");
        }
    } else if (method == "internalShowAdsInterstitial") {
        if (!expect({})) return;
        if (screen_.kind != Kind::None)
            engine::Log::Warning("native sim: an ad is already on screen; interstitial request ignored");
        else if (settings_.interstitialReady)
            Start(Kind::Interstitial, settings_.interstitialSeconds, "Interstitial ad");
    } else if (method == "internalShowAdsBanner" || method == "internalHideAdsBanner") {
        if (!expect({})) return;
        // Hiding always yields false, and showing yields the readiness setting, so a show request
        // with bannerReady off also takes down a visible banner. Listeners hear only of a real
        // change.
        bool shown = method == "internalShowAdsBanner" && settings_.bannerReady;
        if (shown != screen_.bannerShown) {
            screen_.bannerShown = shown;
            Changed();
        }
    } else if (method == "flurryLogEventMap") {
        if (expect({kString, kString, kString})) Record(Str(args[0]), Str(args[1]), Str(args[2]));
    } else if (method == "flurryLogEvent") {
        if (expect({kString})) Record(Str(args[0]), "", "");
    } else if (method == "showToastLong" || method == "showToastShort") {
        if (!expect({kString})) return;
        screen_.toast = Str(args[0]);
        // A new toast replaces the current text and restarts the time, which BetweenFrames counts
        // down.
        toastLeft_ = method == "showToastLong" ? 3.5f : 2.0f;
        Changed();
    } else if (method == "setNotificationStatus") {
        if (expect({kBool})) notificationsOn_ = std::get<bool>(args[0]);
    } else if (method == "setNotificationAlarm") {
        if (!expect({})) return;
        alarmSet_ = true;
        engine::Log::Info("native sim: the reminder notification is scheduled");
    } else if (method == "CancelAllNotification") {
        if (!expect({})) return;
        alarmSet_ = false;
        engine::Log::Info("native sim: every scheduled notification is cancelled");
    } else if (method == "Vibrate") {
        // The argument check is the whole simulation here; its result is not needed.
        expect({kInt, kInt});
    } else if (method == "Vibrate_Arr") {
        expect({kLongArray, kIntArray, kInt});
    } else if (method == "shareImage") {
        if (!expect({kString, kString, kInt})) return;
        // The phone would open its share sheet; here the picture stays in the data folder.
        std::error_code ec;
        // The error_code overloads report a failed lookup through ec instead of throwing, so a
        // missing picture ends in the error message below.
        if (std::filesystem::is_regular_file(Str(args[0]), ec))
            engine::Log::Info("native sim: shares {} ({} bytes) with \"{}\"", Str(args[0]),
                              std::filesystem::file_size(Str(args[0]), ec), Str(args[1]));
        else
            engine::Log::Error("native sim: shareImage: no picture at {}", Str(args[0]));
    } else if (method == "internalHideFakeLoading" || method == "internalRating" || method == "CancelVibrate") {
        expect({});
    } else {
        engine::Log::Error("native sim: unknown native method \"{}\"", method);
    }
}

bool DesktopNativeSim::CallBool(std::string_view method) {
    bool r = false;
    // Both full-screen kinds count as unavailable while an ad is on screen, in line with the
    // refusals in Call. A video set to Outcome::Fail still counts as ready, so its failure appears
    // only after the request.
    if (method == "IsBannerAdsReady") r = settings_.bannerReady;
    else if (method == "IsInterstitialAdReady") r = settings_.interstitialReady && screen_.kind == Kind::None;
    else if (method == "internalIsVideoAdsReady")
        r = settings_.video != Outcome::Unavailable && screen_.kind == Kind::None && !RewardPending();
    else if (method == "CheckNetworkAccess") r = settings_.networkAccess;
    else if (method == "isNotificationOn") r = notificationsOn_;
    else if (method == "GetIsTypeA") r = settings_.typeA;
    else engine::Log::Error("native sim: unknown native query \"{}\" (bool)", method);
    engine::Log::Info("native sim: {}() -> {}", method, r);
    return r;
}

int DesktopNativeSim::CallInt(std::string_view method) {
    int r = 0;
    if (method == "getAPILevel") r = settings_.apiLevel;
    else if (method == "GetLogoWidth") r = settings_.logoWidth;
    else if (method == "GetLogoHeight") r = settings_.logoHeight;
    else engine::Log::Error("native sim: unknown native query \"{}\" (int)", method);
    engine::Log::Info("native sim: {}() -> {}", method, r);
    return r;
}

long long DesktopNativeSim::CallLong(std::string_view method) {
    long long r = 0;
    if (method == "getPhoneMemory") {
        r = settings_.memoryMb;
    } else if (method == "internalGetServerTime") {
        // A configured time is returned unchanged on each call and stands still; otherwise the
        // answer is the computer's clock in whole seconds since the epoch.
        r = settings_.serverTime ? *settings_.serverTime
                                 : std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    } else if (method == "internalGetTimeLeft") {
        r = settings_.timeLeft;
    } else {
        engine::Log::Error("native sim: unknown native query \"{}\" (long)", method);
    }
    engine::Log::Info("native sim: {}() -> {}", method, r);
    return r;
}

std::string DesktopNativeSim::CallString(std::string_view method) {
    std::string r;
    if (method == "getModel") r = settings_.model;
    else if (method == "GetGLEVersion") r = settings_.glVersion;
    else engine::Log::Error("native sim: unknown native query \"{}\" (string)", method);
    engine::Log::Info("native sim: {}() -> \"{}\"", method, r);
    return r;
}

// Nothing finishes in here, even with zero or negative seconds: the next BetweenFrames does that,
// so a callback is never posted from inside the request itself.
void DesktopNativeSim::Start(Kind kind, float seconds, std::string caption) {
    screen_.kind = kind;
    screen_.secondsLeft = std::max(0.0f, seconds);
    screen_.caption = std::move(caption);
    // No countdown value equals -1, so the first BetweenFrames that leaves time on the ad reports
    // its second.
    shownSecond_ = -1;
    Changed();
}

// The pending reward is counted before the ad screen. A delay set by Finish at the end of this
// call therefore starts to run only with the next dt, and is not shortened by the current one.
void DesktopNativeSim::BetweenFrames(float dt) {
    clock_ += dt;
    if (RewardPending() && (rewardLeft_ -= dt) <= 0.0f) {
        // Back to -1 before posting, which ends the wait so the reward goes out once. With a delay
        // of 0.05 and dt 0.02 the value runs 0.03, 0.01, -0.01, and the third call posts.
        rewardLeft_ = -1.0f;
        Platform::SendMessage(Platform::kObjectName, "VideoAdsClosedCallBack", "rewarded");
    }
    // The first test stops an expired toast from being counted further and cleared again on later
    // frames.
    if (toastLeft_ > 0.0f && (toastLeft_ -= dt) <= 0.0f) {
        screen_.toast.clear();
        Changed();
    }
    if (screen_.kind == Kind::None) return;
    screen_.secondsLeft = std::max(0.0f, screen_.secondsLeft - dt);
    if (screen_.secondsLeft <= 0.0f) {
        Finish();
        return;
    }
    // Rounded up and compared, so listeners are told once per displayed second and not on each
    // frame. For a 3 s ad at dt 0.5, 2.5 left reports 3, 2.0 reports 2, 1.5 is still 2 and stays
    // silent, and 0 goes to Finish.
    int second = static_cast<int>(std::ceil(screen_.secondsLeft));
    if (second != shownSecond_) {
        shownSecond_ = second;
        Changed();
    }
}

// Closes the ad before its time runs out. A rewarded video then counts as skipped whatever outcome
// is configured, and a failed one sends no callback, as in Finish.
void DesktopNativeSim::CloseEarly() {
    if (screen_.kind == Kind::None) return;
    Kind kind = screen_.kind;
    // The kind was saved above because this overwrites it. The banner and toast are carried over,
    // since they are independent of the ad.
    screen_ = SimScreen{Kind::None, 0.0f, {}, screen_.bannerShown, screen_.toast};
    if (kind == Kind::RewardedVideo) Platform::SendMessage(Platform::kObjectName, "VideoAdsSkippedCallBack", "skipped");
    if (kind == Kind::Interstitial) Platform::SendMessage(Platform::kObjectName, "InterstitialAdClosedCallBack", "closed");
    Changed();
}

void DesktopNativeSim::Finish() {
    Kind kind = screen_.kind;
    bool skipped = settings_.video == Outcome::Skip;
    screen_ = SimScreen{Kind::None, 0.0f, {}, screen_.bannerShown, screen_.toast};
    // The native layer answers on its own; the bridge hands these to the game at the next frame start.
    switch (kind) {
        case Kind::RewardedVideo:
            // With a reward delay the screen is already empty while rewardLeft_ runs, and
            // BetweenFrames posts the completion later. Without one the completion is posted at
            // once.
            if (skipped)
                Platform::SendMessage(Platform::kObjectName, "VideoAdsSkippedCallBack", "skipped");
            else if (settings_.rewardDelaySeconds > 0.0f)
                rewardLeft_ = settings_.rewardDelaySeconds;
            else
                Platform::SendMessage(Platform::kObjectName, "VideoAdsClosedCallBack", "rewarded");
            break;
        case Kind::Interstitial:
            Platform::SendMessage(Platform::kObjectName, "InterstitialAdClosedCallBack", "closed");
            break;
        case Kind::VideoFailed:
            // The game gets neither a completion nor a skip for this request, so it cannot rely on
            // an answer to each video it asks for.
            engine::Log::Warning("native sim: the video failed; no callback is sent");
            break;
        case Kind::None: break;
    }
    Changed();
}

// The handler is optional and receives the whole screen state, not just the part that changed.
void DesktopNativeSim::Changed() {
    if (onScreenChanged) onScreenChanged(screen_);
}

// Writes one JSON object per line, stamped with clock_, the sum of the dt values so far and not
// the time of day.
void DesktopNativeSim::Record(std::string title, std::string key, std::string value) {
    if (analyticsOut_) {
        nlohmann::json line = {{"time", clock_}, {"title", title}, {"key", key}, {"value", value}};
        analyticsOut_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Flushed per event, so lines already recorded are not left in the stream's buffer if the
        // process dies.
        analyticsOut_.flush();
    }
    // Must stay last, as it moves out the strings that the JSON line above still reads.
    analytics_.push_back({clock_, std::move(title), std::move(key), std::move(value)});
}

}  // namespace game
