/*
 * Connects the game with the native layer in both directions. Requests go through Request and the
 * Ask helpers, which skip the call or answer a fallback when there is no activity or the call
 * throws. Callbacks wait in NativeMessageQueue until BetweenFrames, hooked into the input phase by
 * Awake, delivers them by name. The static methods share one StateData, whose activity is looked
 * up in Init, which Awake calls. The daily bonus, the photo routine and the notification alarm are
 * built on top of these requests.
 */
#include "game/platform/Platform.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Portable.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "game/base/ConstantVar.h"
#include "game/data/DataManager.h"
#include "game/platform/AdsController.h"

namespace game {
namespace {

// A native failure (an exception from the JNI side) must never reach the game:
// it is logged and the request takes its fallback.
template <class R, class F>
R Guarded(std::string_view method, R fallback, F&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception carry a text worth logging; the second handler
        // takes whatever else is thrown, so neither kind leaves this function.
        engine::Log::Error("Platform: native method \"{}\" failed: {}", method, e.what());
    } catch (...) {
        engine::Log::Error("Platform: native method \"{}\" failed", method);
    }
    return fallback;
}

// Succeeds only when the whole text is a number. On "12x" it fails but has already written 12 to
// out, so callers must set their default again after a failure.
bool ParseInt64(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// An empty text passes. Lead bytes C0 and C1 are refused because they could only spell ASCII in
// two bytes, and F5 and above because they lie beyond the last Unicode code point.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // Refuses a sequence cut off by the end of the text before the loop below would read past
        // it: a last byte of E2 needs two more bytes.
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

std::string ActivityText(const std::shared_ptr<NativeActivity>& a) {
    return a ? fmt::format("{}", fmt::ptr(a.get())) : std::string("null");
}

Platform* FindInScene(engine::World& world) {
    for (engine::Transform* root : world.RootList())
        if (auto* p = root->gameObject()->GetComponentInChildren<Platform>(true)) return p;
    return nullptr;
}

}  // namespace

// ---- Instance and start-up ----

Platform* Platform::Instance() {
    // The registered instance comes first, then a bridge that is in the scene but has not
    // registered itself yet, then a new object. The slot is filled in Awake, not here.
    if (Platform* p = State()._instance.Get()) return p;
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) {
        engine::Log::Error("Platform: no world to hold the bridge object");
        return nullptr;
    }
    if (Platform* p = FindInScene(*world)) return p;
    return world->CreateObject(kObjectName)->AddComponent<Platform>();
}

void Platform::MakeSureInstance() {
    if (!State()._instance) Instance();
}

void Platform::Awake() {
    // The newcomer gives way. It returns before adding the frame hook and the handlers, so the
    // registered bridge stays the only one of the two that has them.
    if (Platform* other = State()._instance.Get(); other && other != this) {
        engine::Log::Warning("There is already an instance created ({}). Destroying new one.", other->Name());
        engine::World* world = gameObject()->GetWorld();
        if (world) world->Destroy(gameObject());
        return;
    }
    State()._instance = this;
    // Remembered so that OnDestroy takes the hook and the handlers out of the same world they were
    // added to.
    hookWorld_ = gameObject()->GetWorld();
    if (hookWorld_) {
        // The hook and the handlers call static methods and capture nothing, so they hold no
        // pointer to this component.
        hookId_ = hookWorld_->AddHook(engine::FramePhase::Input, [] { BetweenFrames(); });
        // The window's focus and the app's quit drive the notification alarm.
        auto& app = hookWorld_->GetSystem<engine::Application>();
        focusHandler_ = app.AddFocusHandler([](bool hasFocus) { OnApplicationFocus(hasFocus); });
        quitHandler_ = app.AddQuitHandler([] { OnApplicationQuit(); });
    }
    Init();
    InitDailyBonus();
    // The catalogue picks its level table by the native layer's A/B variant.
    DataManager::SetVariantQuery([] { return Platform::IsTypeA(); });
}

void Platform::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must leave the first bridge
    // registered.
    if (State()._instance.Get() == this) State()._instance = nullptr;
    if (hookId_ && hookWorld_) hookWorld_->RemoveHook(hookId_);
    // FindSystem can answer null, so the teardown also works in a world without an Application.
    if (hookWorld_)
        if (auto* app = hookWorld_->FindSystem<engine::Application>()) {
            app->RemoveHandler(focusHandler_);
            app->RemoveHandler(quitHandler_);
        }
    focusHandler_ = quitHandler_ = 0;
    hookId_ = 0;
    hookWorld_ = nullptr;
}

void Platform::Init() {
    StateData& s = State();
    // Without an activity the requests take their skip or fallback path. Marking the lookup as
    // done also keeps a later Init from fetching the activity after the flag has been cleared.
    if (s.developmentBuild) {
        s.currentActivity.reset();
        s.activityLookedUp = true;
        return;
    }
    // The lookup happens once and a null result is remembered too, so NativeActivity::SetCurrent
    // must run before the bridge wakes up.
    if (!s.activityLookedUp) {
        s.currentActivity = NativeActivity::Current();
        s.activityLookedUp = true;
    }
}

void Platform::SetDevelopmentBuild(bool value) {
    State().developmentBuild = value;
    // Turning the flag on drops the activity at once; turning it off does not bring it back.
    if (value) State().currentActivity.reset();
}

Platform::StateData& Platform::State() { return engine::ProcessState::Of<StateData>("Platform"); }

// ---- Requests ----

namespace {
void Request(const std::shared_ptr<NativeActivity>& a, std::string_view method, std::vector<NativeArg> args = {}) {
    if (!a) return;
    // Guarded needs a result type, so the lambda returns a 0 that nobody reads.
    Guarded(method, 0, [&] {
        a->Call(method, args);
        return 0;
    });
}
// The fallback answers both for a missing activity and for a call that throws. It is chosen per
// query: CheckNetworkAccess assumes true, IsVideoAdsReady false.
bool AskBool(const std::shared_ptr<NativeActivity>& a, std::string_view method, bool fallback) {
    if (!a) return fallback;
    return Guarded(method, fallback, [&] { return a->CallBool(method); });
}
int AskInt(const std::shared_ptr<NativeActivity>& a, std::string_view method, int fallback) {
    if (!a) return fallback;
    return Guarded(method, fallback, [&] { return a->CallInt(method); });
}
long long AskLong(const std::shared_ptr<NativeActivity>& a, std::string_view method, long long fallback) {
    if (!a) return fallback;
    return Guarded(method, fallback, [&] { return a->CallLong(method); });
}
std::string AskString(const std::shared_ptr<NativeActivity>& a, std::string_view method, std::string fallback) {
    if (!a) return fallback;
    return Guarded(method, fallback, [&] { return a->CallString(method); });
}
}  // namespace

void Platform::HideFakeLoading() {
    engine::Log::Info("Platform HideFaceLoading >_<{}", State().currentActivity ? "True" : "False");
    Request(State().currentActivity, "internalHideFakeLoading");
}
void Platform::ShowAdsBanner() { Request(State().currentActivity, "internalShowAdsBanner"); }
void Platform::HideAdsBanner() { Request(State().currentActivity, "internalHideAdsBanner"); }
bool Platform::IsBannerAdsReady() { return AskBool(State().currentActivity, "IsBannerAdsReady", false); }
bool Platform::IsInterstitialAdReady() { return AskBool(State().currentActivity, "IsInterstitialAdReady", false); }
void Platform::ShowAdsInterstitial() { Request(State().currentActivity, "internalShowAdsInterstitial"); }
void Platform::ShowVideoAds() { Request(State().currentActivity, "internalShowVideoAds"); }
bool Platform::IsVideoAdsReady() { return AskBool(State().currentActivity, "internalIsVideoAdsReady", false); }
long long Platform::GetTimeLeft() { return AskLong(State().currentActivity, "internalGetTimeLeft", -1); }
// The -1 means that the time is unknown; the daily bonus treats zero and below that way.
long long Platform::GetServerTime() { return AskLong(State().currentActivity, "internalGetServerTime", -1); }

void Platform::Rating() {
    MakeSureInstance();
    Request(State().currentActivity, "internalRating");
    // Set whether or not the native call went through, since Request reports nothing back.
    State().isSubmitRate = true;
}

bool Platform::CheckNetworkAccess() { return AskBool(State().currentActivity, "CheckNetworkAccess", true); }
void Platform::FlurryLogEvent(const std::string& eventName) { Request(State().currentActivity, "flurryLogEvent", {eventName}); }
void Platform::FlurryLogEventMap(const std::string& title, const std::string& name, const std::string& value) {
    Request(State().currentActivity, "flurryLogEventMap", {title, name, value});
}
std::string Platform::GetPhoneModel() { return AskString(State().currentActivity, "getModel", ""); }
void Platform::ShareImage(const std::string& imagePath, const std::string& text, int extraData) {
    Request(State().currentActivity, "shareImage", {imagePath, text, extraData});
}
void Platform::ToastLong(const std::string& s) { Request(State().currentActivity, "showToastLong", {s}); }
void Platform::ToastShort(const std::string& s) { Request(State().currentActivity, "showToastShort", {s}); }
long long Platform::GetPhoneMemory() { return AskLong(State().currentActivity, "getPhoneMemory", 400); }
int Platform::GetAPILevel() { return AskInt(State().currentActivity, "getAPILevel", 30); }

float Platform::GetGLEVersion() {
    if (!State().currentActivity) return 3.0f;
    std::string text = AskString(State().currentActivity, "GetGLEVersion", "3");
    float v = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::FromChars(text.data(), end, v);
    // The whole text must be a number: "3.2" gives 3.2, while "3.2 ES" is logged and answered with
    // 3.0.
    if (ec != std::errc() || ptr != end || text.empty()) {
        engine::Log::Error("Platform: GetGLEVersion answered \"{}\", not a number; using 3", text);
        return 3.0f;
    }
    return v;
}

void Platform::SetNotificationStatus(bool isNotificationOn) {
    engine::Log::Info("Platform SetNotification >_<{}", ActivityText(State().currentActivity));
    Request(State().currentActivity, "setNotificationStatus", {isNotificationOn});
}
bool Platform::IsNotificationOn() {
    engine::Log::Info("Platform IsNotificationOn >_<{}", ActivityText(State().currentActivity));
    return AskBool(State().currentActivity, "isNotificationOn", true);
}
void Platform::SetNotificationAlarm() { Request(State().currentActivity, "setNotificationAlarm"); }
void Platform::CancelAllNotificationAlarm() { Request(State().currentActivity, "CancelAllNotification"); }

engine::Vec2 Platform::GetLogoSize() {
    StateData& s = State();
    if (!s.currentActivity) return engine::Vec2(0.0f);
    // The two queries fall back separately, so a failed one leaves a 0 beside the other's real
    // value.
    int w = AskInt(s.currentActivity, "GetLogoWidth", 0);
    int h = AskInt(s.currentActivity, "GetLogoHeight", 0);
    return engine::Vec2(static_cast<float>(w), static_cast<float>(h));
}

bool Platform::IsTypeA() { return AskBool(State().currentActivity, "GetIsTypeA", false); }
void Platform::Vibrate(int milliSecond, int amplitude) { Request(State().currentActivity, "Vibrate", {milliSecond, amplitude}); }
void Platform::Vibrate_Arr(const std::vector<long long>& patter, const std::vector<int>& amplitude, int repeat) {
    Request(State().currentActivity, "Vibrate_Arr", {patter, amplitude, repeat});
}
void Platform::CancelVibrate() { Request(State().currentActivity, "CancelVibrate"); }

// ---- Daily bonus ----

void Platform::InitDailyBonus() {
    // The bonus methods work on these copies in State. SetBonusCount writes them back to the
    // settings whenever it changes them.
    State().bonusCount = engine::SavedSettings::GetInt(SavedKeys::BonusCount, SavedKeys::BonusCountDefault);
    State().bonusTime = engine::SavedSettings::GetString(SavedKeys::BonusTime, SavedKeys::BonusTimeDefault);
}

// Returns the number of the bonus that can be taken now, or -1 when none is due or the time is
// unknown. It changes nothing; SetBonusCount does the taking.
int Platform::GetBonusCount() {
    StateData& s = State();
    long long t = GetServerTime();
    if (t <= 0) return -1;
    long long last = t;
    // An unreadable saved time counts as now. That makes days 0, so nothing is due unless no bonus
    // was ever taken.
    if (!ParseInt64(s.bonusTime, last)) last = t;
    // Dividing each time separately counts the day boundaries crossed, not the time passed. From 5
    // * XDAY - 1 to 5 * XDAY gives 5 - 4 = 1, but from 5 * XDAY to 6 * XDAY - 1 gives 5 - 5 = 0.
    long long days = t / XDAY - last / XDAY;
    engine::Log::Info("days: {}  {}  {}   {}", last, t, days, s.bonusCount);
    // A count of -1 means no bonus has been taken yet, so number 0 is due whatever the saved time
    // says.
    if (s.bonusCount == -1) return 0;
    // Missed days neither reset nor skip anything: a count of 2 gives 3 after one day or after
    // four. A clock set back makes days negative and gives -1.
    return days > 0 ? s.bonusCount + 1 : -1;
}

void Platform::SetBonusCount() {
    StateData& s = State();
    long long t = GetServerTime();
    if (t <= 0) return;
    long long last = t;
    if (!ParseInt64(s.bonusTime, last)) last = t;
    long long days = t / XDAY - last / XDAY;
    engine::Log::Info("days: {}  {}  {}", last, t, days);
    // The same condition as in GetBonusCount, so a second call on the same day changes nothing and
    // the count cannot run ahead.
    if (s.bonusCount != -1 && days <= 0) return;
    s.bonusCount = s.bonusCount == -1 ? 0 : s.bonusCount + 1;
    s.bonusTime = std::to_string(t);
    // Count and time are saved as a pair, because the next start works out from both which bonus
    // is due.
    engine::SavedSettings::SetInt(SavedKeys::BonusCount, s.bonusCount);
    engine::SavedSettings::SetString(SavedKeys::BonusTime, s.bonusTime);
}

// ---- Callbacks ----

void Platform::VideoAdsClosedCallBack(const std::string& adsType) {
    engine::Log::Info("video ads callback : {}", adsType);
    // The ad type is only logged; AdsController gets just the fact that the video was finished.
    AdsController::FinishRewardVideoAd();
}

void Platform::VideoAdsSkippedCallBack(const std::string& adsType) {
    engine::Log::Info("video ads skipped callback : {}", adsType);
    AdsController::SkipRewardVideoAd();
}

// These two do nothing, but they need their entries in the callback table so that Dispatch does
// not warn about unknown names.
void Platform::VideoAdsReadyCallBack(const std::string&) {}
void Platform::InterstitialAdClosedCallBack(const std::string&) {}

void Platform::SendMessage(std::string target, std::string method, std::optional<std::string> argument) {
    // The handler does not run inside this call, even on the main thread; it runs when
    // DeliverMessages next takes the queue.
    NativeMessageQueue::Post({std::move(target), std::move(method), std::move(argument)});
}

void Platform::BetweenFrames() {
    StateData& s = State();
    // Once per frame, even if a stale bridge object still has its hook.
    const engine::World* world = engine::World::CurrentOrNull();
    long frame = world ? world->time.frameCount : -1;
    if (world == s.lastPumpedWorld && frame == s.lastPumpedFrame) return;
    // Noted before the work starts, so a nested call during the same frame returns at once.
    s.lastPumpedWorld = world;
    s.lastPumpedFrame = frame;
    if (s.currentActivity) {
        // Unscaled time lets a simulated ad count down while the game's own time is stopped.
        float dt = world ? world->time.unscaledDeltaTime : 0.0f;
        Guarded("BetweenFrames", 0, [&] {
            s.currentActivity->BetweenFrames(dt);
            return 0;
        });
    }
    // Delivery comes after the activity's turn, so callbacks it posts there reach the game in the
    // same frame. It also runs without an activity, for messages posted through SendMessage.
    DeliverMessages();
}

void Platform::DeliverMessages() {
    // Callbacks posted while these run wait for the next frame.
    for (const NativeMessage& m : NativeMessageQueue::TakeAll()) Dispatch(m);
}

void Platform::Dispatch(const NativeMessage& m) {
    using Handler = void (*)(const std::string&);
    struct Entry {
        std::string_view name;
        Handler handler;
    };
    // A callback is reachable only through its entry here; a new one needs both a handler and a
    // line in this table.
    static constexpr Entry kCallbacks[] = {
        {"VideoAdsClosedCallBack", &Platform::VideoAdsClosedCallBack},
        {"VideoAdsSkippedCallBack", &Platform::VideoAdsSkippedCallBack},
        {"VideoAdsReadyCallBack", &Platform::VideoAdsReadyCallBack},
        {"InterstitialAdClosedCallBack", &Platform::InterstitialAdClosedCallBack},
    };
    if (m.target != kObjectName) {
        engine::Log::Warning("Platform: native callback \"{}\" for unknown object \"{}\" ignored", m.method, m.target);
        return;
    }
    Handler handler = nullptr;
    for (const Entry& e : kCallbacks)
        if (e.name == m.method) handler = e.handler;
    if (!handler) {
        engine::Log::Warning("Platform: unknown native callback \"{}\" ignored", m.method);
        return;
    }
    // Only a missing argument is refused. An empty string is a valid argument and goes on to the
    // handler.
    if (!m.argument) {
        engine::Log::Warning("Platform: native callback \"{}\" arrived without its argument; ignored", m.method);
        return;
    }
    if (!IsValidUtf8(*m.argument)) {
        engine::Log::Warning("Platform: native callback \"{}\" has a malformed argument (not UTF-8); ignored", m.method);
        return;
    }
    handler(*m.argument);
}

// ---- Screenshots ----

std::string Platform::ScreenshotPath(const std::string& folder, long long fileTime) {
    return folder + "/" + std::to_string(fileTime) + ".png";
}

long long Platform::NextScreenshotTime() {
    // 100 ns steps since 1 January 1601 (UTC): the Unix epoch is 11644473600 s later.
    constexpr long long kEpochOffset = 116444736000000000LL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // Nanoseconds divided by 100 are the 100 ns steps. One second after the Unix epoch adds
    // 10000000 and gives 116444736010000000.
    long long t = kEpochOffset + since1970 / 100;
    // Two photos in the same tick still get their own files.
    if (t <= State().lastScreenshotTime) t = State().lastScreenshotTime + 1;
    // Storing the adjusted value keeps the times rising even when the system clock is set back
    // between two photos.
    State().lastScreenshotTime = t;
    return t;
}

engine::Routine Platform::TakeScreenshot(std::function<void()> onStart,
                                         std::function<void(const std::string&)> onFinish) {
    // Runs before the wait, so what it changes on screen can already show in the frame that is
    // photographed.
    if (onStart) onStart();
    // The screen is read after the frame has been drawn. The toast is requested only after this
    // wait as well.
    co_await engine::EndOfFrame();
    ToastLong("Wait a moment, we are taking a photo..");
    engine::World* world = engine::World::CurrentOrNull();
    std::vector<engine::Color32> pixels;
    int w = 0, h = 0;
    // The time is used up even if the photo then fails, so a later attempt gets a different file
    // name.
    const std::string path = ScreenshotPath(engine::SettingsStore::DataDir(), NextScreenshotTime());
    if (!world || !world->GetSystem<engine::RenderSystem>().ReadScreen(pixels, w, h)) {
        engine::Log::Error("Platform: photo {} not taken: no frame was rendered", path);
        co_return;
    }
    // The photo is an opaque RGB picture.
    for (engine::Color32& p : pixels) p.a = 255;
    // onFinish is called only once the file has been written. On either failure the routine ends
    // without it, so callers must not count on it to undo what onStart did.
    if (!engine::WritePng(path, pixels, w, h)) co_return;  // WritePng logged why
    engine::Log::Info("Platform: photo written to {}", path);
    if (onFinish) onFinish(path);
}

// ---- App focus ----

void Platform::OnApplicationFocus(bool hasFocus) {
    // The alarm is wanted only while the player is away: losing focus sets it, coming back cancels
    // it.
    if (hasFocus)
        CancelAllNotificationAlarm();
    else
        SetNotificationAlarm();
}

void Platform::OnApplicationQuit() {
    // A static request, so the alarm is set whether or not a bridge object still exists.
    SetNotificationAlarm();
    if (Platform* p = State()._instance.Get()) {
        // The slot is emptied before the object is destroyed, so Instance no longer finds this
        // bridge there during its teardown.
        State()._instance = nullptr;
        if (engine::World* world = p->gameObject()->GetWorld()) world->Destroy(p->gameObject());
    }
}

}  // namespace game
