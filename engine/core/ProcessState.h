#pragma once
// Process-wide state: whatever a module keeps beyond one world (counters,
// hooks, caches of saved values) lives in one state object per module, and the
// module registers that object's reset here the first time the state is used.
// ResetAll puts the whole process back to a fresh start: tests call it around
// each case, the app before it exits. Registration is lazy on purpose: a
// registrar object nothing references would be dropped by the linker, and a
// module whose state was never touched has nothing to reset.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ProcessState {
public:
    using ResetFn = std::function<void()>;

    // Adds a module's reset under its name. Modules register once per process.
    static void Register(std::string name, ResetFn reset);
    // Runs every registered reset, the latest registered first: a module that
    // builds on another is touched (and registers) after it, so it lets go of
    // what it holds before the one below is cleared. A module first touched by
    // another's reset registers then and is fresh already, so it is skipped.
    static void ResetAll();
    // The registered names, in order of registration.
    static std::vector<std::string> Names();

    // The one S of this process (S is the module's own state type), made on
    // first use and registered under name. Its reset calls release(s) when
    // given (to hand back what a plain assignment would not, such as an object
    // in a scene), then assigns a fresh S.
    template <class S>
    static S& Of(const char* name, void (*release)(S&) = nullptr) {
        static Slot<S> slot(name, [release](S& s) {
            if (release) release(s);
            s = S{};
        });
        return slot.value;
    }
    // The same for state that must not be replaced (it holds a mutex, or a
    // reset may come while it is being walked): reset(s) clears it in place.
    template <class S>
    static S& InPlace(const char* name, void (*reset)(S&)) {
        static Slot<S> slot(name, reset);
        return slot.value;
    }

private:
    template <class S>
    struct Slot {
        S value{};
        template <class F>
        Slot(const char* name, F reset) {
            Register(name, [this, reset] { reset(value); });
        }
    };
};

}  // namespace engine
