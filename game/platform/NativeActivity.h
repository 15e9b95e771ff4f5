#pragma once
// The app's native layer as the game sees it: named methods called with
// positional arguments, answering by return value, and named callbacks sent
// back to the "Platform" object as messages.
//
// Implementations: none at all (every request skipped, see Platform), the
// desktop simulation (DesktopNativeSim) and, on phones, a JNI activity
// (AndroidNativeActivity.h).
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// One argument of a native method, in the types the native layer accepts.
using NativeArg = std::variant<bool, int, long long, std::string, std::vector<long long>, std::vector<int>>;

class NativeActivity {
public:
    virtual ~NativeActivity() = default;
    // A method without result.
    virtual void Call(std::string_view method, const std::vector<NativeArg>& args) = 0;
    // Methods with a result; none of the bridge's queries takes arguments.
    virtual bool CallBool(std::string_view method) = 0;
    virtual int CallInt(std::string_view method) = 0;
    virtual long long CallLong(std::string_view method) = 0;
    virtual std::string CallString(std::string_view method) = 0;
    // The native side's turn between two frames (a simulation advances its
    // clock here). A real native layer runs on its own and ignores it.
    virtual void BetweenFrames(float /*unscaledDeltaTime*/) {}

    // The app's current activity, set once by the app (or the JNI start-up)
    // before the start scene loads; none when there is no native layer.
    static void SetCurrent(std::shared_ptr<NativeActivity> activity);
    static std::shared_ptr<NativeActivity> Current();
};

// A named callback from the native layer. The argument is absent when the
// native side sent none (a malformed message).
struct NativeMessage {
    std::string target;
    std::string method;
    std::optional<std::string> argument;
};

// Callbacks waiting for the next frame. The native side may post from any
// thread; the game takes them on its main thread between frames.
class NativeMessageQueue {
public:
    static void Post(NativeMessage message);
    // Everything posted so far, oldest first; later posts wait for the next call.
    static std::vector<NativeMessage> TakeAll();
    static size_t Pending();
    static void Clear();
};

}  // namespace game
