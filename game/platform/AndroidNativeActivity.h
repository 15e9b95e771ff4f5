#pragma once
// The phone's native layer through JNI. Declared here for the Android build,
// which fills it in; nothing on the desktop includes or builds it.
//
// Requests: every NativeActivity call becomes a Java call on the app's current
// activity (the object the Android start-up hands over), by method name, with
// a JNI signature made from the argument kinds in order:
//   bool -> Z, int -> I, long long -> J, std::string -> Ljava/lang/String;,
//   std::vector<long long> -> [J, std::vector<int> -> [I
// and the result kind of the Call* variant: Call -> V, CallBool -> Z,
// CallInt -> I, CallLong -> J, CallString -> Ljava/lang/String;.
// For example Platform::Vibrate_Arr calls "Vibrate_Arr" with signature
// "([J[II)V", and Platform::FlurryLogEventMap calls "flurryLogEventMap" with
// "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V".
// A pending Java exception after a call is described to the log, cleared and
// thrown as std::runtime_error, so the bridge takes its fallback.
// Calls are made on the game thread; the activity reference is a global ref.
//
// Callbacks: the Java side calls the static native method
//   void nativeSendMessage(String target, String method, String argument)
// on any thread; it converts the strings (a null argument stays absent) and
// posts them with Platform::SendMessage, and the game handles them at the
// start of its next frame. Names: "VideoAdsClosedCallBack",
// "VideoAdsSkippedCallBack", "VideoAdsReadyCallBack",
// "InterstitialAdClosedCallBack", all addressed to "Platform".
#ifdef __ANDROID__
#include <jni.h>

#include "game/platform/NativeActivity.h"

namespace game {

class AndroidNativeActivity final : public NativeActivity {
public:
    // Takes a global reference to the activity.
    AndroidNativeActivity(JavaVM* vm, jobject activity);
    ~AndroidNativeActivity() override;

    void Call(std::string_view method, const std::vector<NativeArg>& args) override;
    bool CallBool(std::string_view method) override;
    int CallInt(std::string_view method) override;
    long long CallLong(std::string_view method) override;
    std::string CallString(std::string_view method) override;

private:
    JNIEnv* Env() const;
    jmethodID Method(JNIEnv* env, std::string_view name, const std::string& signature) const;
    void ThrowIfJavaFailed(JNIEnv* env, std::string_view method) const;

    JavaVM* vm_;
    jobject activity_;
};

}  // namespace game

extern "C" JNIEXPORT void JNICALL Java_NativeBridge_nativeSendMessage(JNIEnv* env, jclass, jstring target,
                                                                       jstring method, jstring argument);
#endif
