#pragma once
// The one bridge to the app's native layer: ads, analytics, rating, device
// facts, vibration, notifications, toasts, sharing, server time and the A/B
// flag. Every request checks for the native layer first and otherwise takes
// its fallback, so the game runs unchanged without one.
//
// Native callbacks are messages to the object named "Platform"; they wait in
// NativeMessageQueue and are handled at the start of the next frame, never
// from inside a request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/schedule/Routine.h"
#include "game/platform/NativeActivity.h"

namespace engine {
class World;
}

namespace game {

class Platform : public engine::ComponentOf<Platform> {
public:
    Platform() = default;
    static constexpr const char* kObjectName = "Platform";
    static constexpr long XDAY = 86400;

    // The bridge component; finds one in the scene or creates the "Platform" object.
    static Platform* Instance();
    // The registered bridge or none, creating nothing.
    static Platform* InstanceOrNull() { return State()._instance.Get(); }
    static void MakeSureInstance();
    // Connects to the native layer; runs when the component is created.
    static void Init();

    // In a development build no native method is ever called.
    static void SetDevelopmentBuild(bool developmentBuild);
    static bool HasNativeLayer() { return State().currentActivity != nullptr; }

    // Requests (native method names in the definitions).
    static void HideFakeLoading();
    static void ShowAdsBanner();
    static void HideAdsBanner();
    static bool IsBannerAdsReady();
    static bool IsInterstitialAdReady();
    static void ShowAdsInterstitial();
    static void ShowVideoAds();
    static bool IsVideoAdsReady();
    static long long GetTimeLeft();
    static long long GetServerTime();
    static void Rating();
    static bool IsSubmitRate() { return State().isSubmitRate; }
    static bool CheckNetworkAccess();
    static void FlurryLogEvent(const std::string& eventName);
    static void FlurryLogEventMap(const std::string& title, const std::string& name, const std::string& value);
    static std::string GetPhoneModel();
    static void ShareImage(const std::string& imagePath, const std::string& text, int extraData);
    static void ToastLong(const std::string& toastString);
    static void ToastShort(const std::string& toastString);
    static long long GetPhoneMemory();
    static int GetAPILevel();
    static float GetGLEVersion();
    static void SetNotificationStatus(bool isNotificationOn);
    static bool IsNotificationOn();
    static void SetNotificationAlarm();
    static void CancelAllNotificationAlarm();
    static engine::Vec2 GetLogoSize();
    static bool IsTypeA();
    static void Vibrate(int milliSecond, int amplitude);
    static void Vibrate_Arr(const std::vector<long long>& patter, const std::vector<int>& amplitude, int repeat);
    static void CancelVibrate();

    // A photo of the frame: a routine (run it with StartRoutine) that waits
    // for the frame's end, shows a toast, writes the picture as PNG into the
    // data folder under the current file time and hands its path to
    // `onFinish`, ready for ShareImage. Without a rendered frame (headless) it
    // logs the error and calls no `onFinish`.
    static engine::Routine TakeScreenshot(std::function<void()> onStart,
                                          std::function<void(const std::string&)> onFinish);
    // The file name of a photo taken at `fileTime` (100 ns steps since 1601, UTC).
    static std::string ScreenshotPath(const std::string& folder, long long fileTime);
    // The current time as a file time, never the same twice in a process.
    static long long NextScreenshotTime();

    // Daily bonus on the server clock.
    static void InitDailyBonus();
    static int GetBonusAlreadyGot() { return State().bonusCount; }
    static int GetBonusCount();
    static void SetBonusCount();

    // Callbacks from the native layer (delivered between frames).
    static void VideoAdsClosedCallBack(const std::string& adsType);
    static void VideoAdsSkippedCallBack(const std::string& adsType);
    static void VideoAdsReadyCallBack(const std::string& adsType);
    static void InterstitialAdClosedCallBack(const std::string& s);

    // The native side sends a callback: queued for the start of the next frame.
    static void SendMessage(std::string target, std::string method, std::optional<std::string> argument);
    // Handles every queued callback; the frame hook calls it at the start of each frame.
    static void DeliverMessages();

    // The app's focus and quit drive the notification alarm; the registered
    // bridge hears them from its world's application (engine::Application).
    static void OnApplicationFocus(bool hasFocus);
    static void OnApplicationQuit();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void BetweenFrames();
    static void Dispatch(const NativeMessage& message);

    // The bridge's process-wide state, one object the process reset renews.
    struct StateData {
        bool isSubmitRate = false;
        engine::Ref<Platform> _instance;
        std::shared_ptr<NativeActivity> currentActivity;
        bool activityLookedUp = false;
        bool developmentBuild = false;
        int bonusCount = 0;
        std::string bonusTime = "0";
        const engine::World* lastPumpedWorld = nullptr;
        long lastPumpedFrame = -1;
        long long lastScreenshotTime = 0;
    };
    static StateData& State();
    // The frame hook of the registered bridge, which delivers callbacks.
    engine::World* hookWorld_ = nullptr;
    int hookId_ = 0;
    int focusHandler_ = 0, quitHandler_ = 0;
};

}  // namespace game
