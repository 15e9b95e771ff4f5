#pragma once
// A recording native layer and a clean slate for tests that touch the bridge,
// ads, analytics or start-up: a fresh process (settings store, no native
// layer, no queued callbacks, no listeners) with saved settings in a folder
// of its own.
#include <stdlib.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/TempDir.h"
#include "engine/core/ProcessState.h"
#include "engine/events/EventCenter.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataManager.h"
#include "game/flow/GameController.h"
#include "game/progress/LevelController.h"
#include "game/platform/AdsController.h"
#include "game/platform/NativeActivity.h"
#include "game/platform/Platform.h"

namespace rbtest {

// Records every native call in order; queries answer what the test set, or a
// recognisable default.
class RecordingNative : public game::NativeActivity {
public:
    struct CallRecord {
        std::string method;
        std::vector<game::NativeArg> args;
        bool operator==(const CallRecord&) const = default;
    };
    using Answer = std::variant<bool, int, long long, std::string>;

    std::vector<CallRecord> calls;
    std::map<std::string, Answer, std::less<>> answers;
    bool throwOnCall = false;
    float pumped = 0.0f;

    void Call(std::string_view method, const std::vector<game::NativeArg>& args) override {
        calls.push_back({std::string(method), args});
        if (throwOnCall) throw std::runtime_error("java.lang.NullPointerException");
    }
    bool CallBool(std::string_view m) override { return Get<bool>(m, false); }
    int CallInt(std::string_view m) override { return Get<int>(m, 7); }
    long long CallLong(std::string_view m) override { return Get<long long>(m, 77); }
    std::string CallString(std::string_view m) override { return Get<std::string>(m, "recorded"); }
    void BetweenFrames(float dt) override { pumped += dt; }

    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.method);
        return out;
    }

private:
    template <class T>
    T Get(std::string_view m, T fallback) {
        calls.push_back({std::string(m), {}});
        if (throwOnCall) throw std::runtime_error("java.lang.NullPointerException");
        auto it = answers.find(m);
        return it != answers.end() && std::holds_alternative<T>(it->second) ? std::get<T>(it->second) : fallback;
    }
};

// Put first in a fixture, before the World, so the process is fresh before
// objects wake, and saved settings close (after the World) before the folder goes.
class PlatformSlate {
public:
    PlatformSlate() {
        const char* old = std::getenv("RB_DATA_DIR");
        if (old) oldDataDir_ = old;
        hadDataDir_ = old != nullptr;
        setenv("RB_DATA_DIR", dir.Path().c_str(), 1);
        engine::ProcessState::ResetAll();
    }
    ~PlatformSlate() {
        engine::ProcessState::ResetAll();
        if (hadDataDir_)
            setenv("RB_DATA_DIR", oldDataDir_.c_str(), 1);
        else
            unsetenv("RB_DATA_DIR");
    }
    PlatformSlate(const PlatformSlate&) = delete;
    PlatformSlate& operator=(const PlatformSlate&) = delete;

    TempDir dir;

private:
    std::string oldDataDir_;
    bool hadDataDir_ = false;
};

}  // namespace rbtest
