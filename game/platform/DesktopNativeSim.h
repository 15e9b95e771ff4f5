#pragma once
// A stand-in for the phone's native layer, for playing the whole game on the
// desktop: logs every request, answers device facts from its settings, shows
// ads as a full-screen placeholder with a countdown and sends their callbacks
// between frames, and records analytics events to a file.
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/NativeActivity.h"

namespace game {

struct DesktopSimSettings {
    // How a requested rewarded video ends.
    enum class VideoOutcome {
        Complete,     // watched to the end: VideoAdsClosedCallBack
        Skip,         // closed half-way: VideoAdsSkippedCallBack
        Fail,         // starts, then fails: no callback at all
        Unavailable,  // never ready
    };

    std::string model = "Desktop";
    long long memoryMb = 4096;
    int apiLevel = 30;
    std::string glVersion = "3.2";
    // A fixed server clock in seconds; the system clock when unset.
    std::optional<long long> serverTime;
    long long timeLeft = -1;
    bool typeA = false;
    bool networkAccess = true;
    bool bannerReady = true;
    bool interstitialReady = true;
    VideoOutcome video = VideoOutcome::Complete;
    float videoSeconds = 5.0f;
    float interstitialSeconds = 3.0f;
    float failSeconds = 1.0f;
    // Some ad networks confirm the reward a while after the video has closed;
    // the completed callback then comes this many seconds after the close.
    float rewardDelaySeconds = 0.0f;
    int logoWidth = 0;
    int logoHeight = 0;
    // Analytics events are appended here as JSON lines; empty: not written.
    std::string analyticsFile;
};

// What the placeholder shows; the UI draws it, headless runs only log it.
struct SimScreen {
    enum class Kind { None, RewardedVideo, Interstitial, VideoFailed };
    Kind kind = Kind::None;
    float secondsLeft = 0.0f;
    std::string caption;
    bool bannerShown = false;
    std::string toast;  // empty when no toast is up
};

class DesktopNativeSim : public NativeActivity {
public:
    explicit DesktopNativeSim(DesktopSimSettings settings = {});

    void Call(std::string_view method, const std::vector<NativeArg>& args) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    long long CallLong(std::string_view method) override;
    std::string CallString(std::string_view method) override;
    void BetweenFrames(float unscaledDeltaTime) override;

    // The player closes the ad on screen before its end.
    void CloseEarly();
    // A watched video whose reward is still to be confirmed.
    bool RewardPending() const { return rewardLeft_ >= 0.0f; }

    const SimScreen& Screen() const { return screen_; }
    // Called whenever the placeholder changes (a countdown second, open, close).
    std::function<void(const SimScreen&)> onScreenChanged;

    struct AnalyticsEvent {
        float time;
        std::string title, key, value;
        bool operator==(const AnalyticsEvent&) const = default;
    };
    const std::vector<AnalyticsEvent>& Analytics() const { return analytics_; }
    DesktopSimSettings& Settings() { return settings_; }
    bool NotificationAlarmSet() const { return alarmSet_; }

    static const char* OutcomeName(DesktopSimSettings::VideoOutcome o);
    static std::optional<DesktopSimSettings::VideoOutcome> ParseOutcome(std::string_view text);

private:
    void Start(SimScreen::Kind kind, float seconds, std::string caption);
    void Finish();
    void Changed();
    void Record(std::string title, std::string key, std::string value);

    DesktopSimSettings settings_;
    SimScreen screen_;
    int shownSecond_ = -1;
    float clock_ = 0.0f;
    float toastLeft_ = 0.0f;
    float rewardLeft_ = -1.0f;  // < 0: no delayed reward on its way
    bool alarmSet_ = false;
    bool notificationsOn_ = true;
    std::vector<AnalyticsEvent> analytics_;
    std::ofstream analyticsOut_;
};

}  // namespace game
