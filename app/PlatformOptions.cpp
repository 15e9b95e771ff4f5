// The native layer the game runs against (--platform none|sim, or
// $RB_PLATFORM), the desktop simulation's device and ad settings, and the start
// scene that every game-running mode gets.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Modes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/events/EventCenter.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/flow/GameController.h"
#include "game/flow/StartScene.h"
#include "game/platform/AdsController.h"
#include "game/platform/DesktopNativeSim.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/SimAdScreen.h"

namespace app {
namespace {

// Reads the platform options and sets the game's world up from them. Choose does the parsing and
// fills a PlatformChoice. It runs once in the error mode's selects, again in its run to rebuild
// the message, and once more in SetUpPlatform, so it has to give the same answer each time and
// change nothing outside its result. SetUpPlatform installs the native layer before it builds the
// start scene, then puts the simulated ad screen and the optional video request on top of that
// scene.
struct PlatformChoice {
    bool sim = false;
    game::DesktopSimSettings settings;
    std::optional<long long> gpuMemoryMb;
    std::optional<game::RewardVideoAdType> requestVideo;
};

// Accepts text only when the whole of it is one number that fits T. With "12MB" parsing stops at
// the M, so p falls short of end. With too many digits p does reach end, and ec is what reports
// the overflow. from_chars takes no leading space or plus sign, and leaves out untouched on
// failure.
template <class T>
bool Number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

bool Seconds(const std::string& text, float& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf" as numbers, hence the isfinite test. The end test refuses
    // trailing text such as "5s". Zero is allowed, and out keeps its default on failure.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
    out = static_cast<float>(v);
    return true;
}

// The platform options from the command line; none, with error set, when one is wrong.
std::optional<PlatformChoice> Choose(const Options& o, std::string& error) {
    PlatformChoice c;
    std::string platform = "none";
    // An empty variable counts as unset. The command line is read second and wins: RB_PLATFORM=sim
    // with --platform none gives none.
    if (const char* env = std::getenv("RB_PLATFORM"); env && *env) platform = env;
    if (o.Has("--platform")) platform = o.extra.at("--platform");
    if (platform != "none" && platform != "sim") {
        error = fmt::format("option --platform: '{}' is not none or sim", platform);
        return std::nullopt;
    }
    c.sim = platform == "sim";
    // Returns nullopt, so "return bad(...)" sets the message and ends Choose in one step. The name
    // must be an option that was given, because at() throws for a missing key.
    auto bad = [&](const std::string& name, const char* expected) {
        error = fmt::format("option {}: '{}' is not {}", name, o.extra.at(name), expected);
        return std::nullopt;
    };
    // Checked before any value is parsed, so a simulation option without the simulation is
    // reported as such even if its value is wrong too. --gpu-memory lacks the prefix and works
    // with either platform.
    for (const auto& [name, value] : o.extra) {
        if (name.rfind("--sim-", 0) == 0 && !c.sim) {
            error = fmt::format("option {} needs --platform sim", name);
            return std::nullopt;
        }
    }
    auto& s = c.settings;
    if (o.Has("--sim-video")) {
        auto outcome = game::DesktopNativeSim::ParseOutcome(o.extra.at("--sim-video"));
        if (!outcome) return bad("--sim-video", "ok, skip, fail or none");
        s.video = *outcome;
    }
    if (o.Has("--sim-video-seconds") && !Seconds(o.extra.at("--sim-video-seconds"), s.videoSeconds))
        return bad("--sim-video-seconds", "a number of seconds");
    if (o.Has("--sim-reward-delay") && !Seconds(o.extra.at("--sim-reward-delay"), s.rewardDelaySeconds))
        return bad("--sim-reward-delay", "a number of seconds");
    if (o.Has("--sim-model")) s.model = o.extra.at("--sim-model");
    // Number may already have stored a negative value when the range test fails. That does no
    // harm, since c is dropped with the error return.
    if (o.Has("--sim-memory") && (!Number(o.extra.at("--sim-memory"), s.memoryMb) || s.memoryMb < 0))
        return bad("--sim-memory", "a memory size in megabytes");
    if (o.Has("--sim-api") && (!Number(o.extra.at("--sim-api"), s.apiLevel) || s.apiLevel < 1))
        return bad("--sim-api", "an Android API level");
    if (o.Has("--sim-server-time")) {
        long long t = 0;
        if (!Number(o.extra.at("--sim-server-time"), t)) return bad("--sim-server-time", "seconds since 1970");
        s.serverTime = t;
    }
    if (o.Has("--sim-type-a")) s.typeA = true;
    if (o.Has("--sim-analytics")) {
        if (o.extra.at("--sim-analytics").empty()) return bad("--sim-analytics", "a file");
        s.analyticsFile = o.extra.at("--sim-analytics");
    }
    if (o.Has("--sim-request-video")) {
        // Holds the matching enumerator plus one, so that 0 can mean no match: a match at i = 0
        // stores 1 and is turned back into 0 below.
        long long type = 0;
        const std::string& v = o.extra.at("--sim-request-video");
        // The search ends at PaintColor, so a reward type numbered after it could not be requested
        // until this bound moves.
        for (int i = 0; i <= static_cast<int>(game::RewardVideoAdType::PaintColor); ++i)
            if (game::RewardVideoAdTypeName(static_cast<game::RewardVideoAdType>(i)) == v) type = i + 1;
        if (!type) return bad("--sim-request-video", "a reward such as MoneyX3");
        c.requestVideo = static_cast<game::RewardVideoAdType>(type - 1);
    }
    if (o.Has("--gpu-memory")) {
        long long mb = 0;
        if (!Number(o.extra.at("--gpu-memory"), mb) || mb < 0) return bad("--gpu-memory", "a memory size in megabytes");
        // Kept optional so that an explicit 0 is passed on, while an absent option leaves the
        // controller's own figure alone.
        c.gpuMemoryMb = mb;
    }
    return c;
}

// Asks for one rewarded video a second after start-up and logs its reward.
class SimVideoRequest : public engine::ComponentOf<SimVideoRequest> {
public:
    explicit SimVideoRequest(game::RewardVideoAdType type = {}) : type_(type) {}

protected:
    void Start() override {
        // Subscribed before the request is scheduled, so its reward cannot come unheard. The
        // handler logs whichever type arrives, not just type_.
        engine::EventCenter::AddListener<game::RewardVideoAdType>(
            game::ConstantVar::Messenger::OnFinishVideoAd, this, [](game::RewardVideoAdType t) {
                engine::Log::Info("OnFinishVideoAd: {} rewarded", game::RewardVideoAdTypeName(t));
            });
        Invoke("Request", 1.0f, [this] {
            engine::Log::Info("requesting a rewarded video for {}", game::RewardVideoAdTypeName(type_));
            game::AdsController::ShowRewardVideoAd(type_);
        });
    }
    // The listener was registered with this as its owner, so it has to go before the object does.
    void OnDestroy() override { engine::EventCenter::RemoveAllListeners(this); }

private:
    game::RewardVideoAdType type_;
};

// Headless runs cannot draw the placeholder; they say what it shows.
void LogPlaceholder(const game::SimScreen& s) {
    // The last reported state, kept for the whole process. It lets a closing or a banner change be
    // logged once, while an open placeholder is logged on every call.
    static game::SimScreen::Kind shown = game::SimScreen::Kind::None;
    static bool banner = false;
    if (s.kind != game::SimScreen::Kind::None)
        engine::Log::Info("ad placeholder: {} ({} s left)", s.caption, static_cast<int>(std::ceil(s.secondsLeft)));
    else if (shown != game::SimScreen::Kind::None)
        engine::Log::Info("ad placeholder closed");
    if (s.bannerShown != banner) engine::Log::Info("ad banner {}", s.bannerShown ? "shown" : "hidden");
    shown = s.kind;
    banner = s.bannerShown;
}

void SetUpPlatform(engine::World& world, const Options& o) {
    std::string error;
    auto choice = Choose(o, error);
    if (!choice) return;  // the error mode below has reported it
    // Set ahead of StartScene::Build, so the scene is built with the given figure in place.
    if (choice->gpuMemoryMb) game::GameController::SetGraphicsMemoryMb(*choice->gpuMemoryMb);
    std::shared_ptr<game::DesktopNativeSim> sim;
    if (choice->sim) {
        if (choice->settings.analyticsFile.empty()) {
            // With an error_code a failure here does not throw: start-up goes on and the file path
            // is set all the same.
            std::error_code ec;
            std::filesystem::create_directories(engine::SettingsStore::DataDir(), ec);
            choice->settings.analyticsFile =
                (std::filesystem::path(engine::SettingsStore::DataDir()) / "analytics.jsonl").string();
        }
        sim = std::make_shared<game::DesktopNativeSim>(choice->settings);
        // Attached before the simulation becomes current, so no screen change caused by a game
        // request goes unlogged.
        sim->onScreenChanged = LogPlaceholder;
        engine::Log::Info("platform: desktop simulation (model \"{}\", {} MB, API {}, videos {}), analytics to {}",
                          choice->settings.model, choice->settings.memoryMb, choice->settings.apiLevel,
                          game::DesktopNativeSim::OutcomeName(choice->settings.video), choice->settings.analyticsFile);
        game::NativeActivity::SetCurrent(sim);
    } else {
        engine::Log::Info("platform: no native layer; every request takes its fallback");
        game::NativeActivity::SetCurrent(nullptr);
    }
    game::StartScene::Build(world);
    if (sim) game::SimAdScreen::Build(world, sim);
    // Choose refuses --sim-request-video without the simulation, so sim is set whenever this runs.
    if (choice->requestVideo)
        world.CreateObject("SimVideoRequest")->AddComponent<SimVideoRequest>(*choice->requestVideo);
}

// Gives no order value, unlike the recorder's start-up, whose -100 puts it first so that it reads
// the saved state before this one builds the scene.
const StartupRegistration kPlatformStartup{SetUpPlatform};

// Declares the options and, when one of them is wrong, stops before any mode runs.
const ModeRegistration kPlatformOptions{{
    .name = "platform-options",
    .priority = 1000,
    .options =
        {
            {"--platform", "none|sim", "native layer: none (default, or $RB_PLATFORM) or the desktop simulation"},
            {"--sim-video", "ok|skip|fail|none", "how simulated rewarded videos end (default ok)"},
            {"--sim-video-seconds", "S", "length of a simulated video (default 5)"},
            {"--sim-reward-delay", "S", "seconds between a watched video closing and its reward (default 0)"},
            {"--sim-model", "TEXT", "simulated phone model (default Desktop)"},
            {"--sim-memory", "MB", "simulated phone memory (default 4096)"},
            {"--sim-api", "N", "simulated Android API level (default 30)"},
            {"--sim-server-time", "S", "fixed server clock in seconds since 1970 (default: the system clock)"},
            {"--sim-type-a", "", "the simulated A/B flag answers A"},
            {"--sim-analytics", "FILE", "where simulated analytics events go (default DATA_DIR/analytics.jsonl)"},
            {"--sim-request-video", "REWARD", "request one rewarded video 1 s after start (e.g. MoneyX3)"},
            {"--gpu-memory", "MB", "graphics memory used for the quality tier (default 2048)"},
        },
    .selects =
        [](const Options& o) {
            std::string error;
            // Claims the run only when parsing fails. With good options main passes on to the next
            // mode.
            return !Choose(o, error).has_value();
        },
    .run =
        [](const Options& o) {
            std::string error;
            Choose(o, error);
            std::fprintf(stderr, "repair-bench: %s\nRun 'repair-bench --help' for the options.\n", error.c_str());
            // The same exit code main returns when the command line cannot be parsed.
            return 2;
        },
    .usesContent = false,
}};

}  // namespace
}  // namespace app
