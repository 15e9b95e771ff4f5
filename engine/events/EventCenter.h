#pragma once
// The string-keyed event broadcaster.
//
// Handlers run synchronously, in subscription order. A handler subscribed
// twice runs twice; one RemoveListener removes one subscription (the most
// recent matching one). A handler is identified for removal by its owner
// pointer and a tag the owner chooses.
//
// Changes during a broadcast: handlers added while a broadcast runs are first
// called by the next broadcast; a handler removed while a broadcast runs is
// not called later in that broadcast.
//
// The process reset (ProcessState::ResetAll) drops every subscription; during
// a broadcast, nothing later in it runs.
//
// Events carry no argument or one typed argument. A handler whose argument
// type differs from the broadcast's is skipped with an error in the log.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class EventCenter {
public:
    static void AddListener(std::string_view event, const void* owner, std::function<void()> fn, int tag = 0);
    template <class T>
    static void AddListener(std::string_view event, const void* owner, std::function<void(T)> fn, int tag = 0) {
        Add(event, owner, tag, std::type_index(typeid(std::decay_t<T>)),
            [fn = std::move(fn)](const std::any* arg) { fn(std::any_cast<const std::decay_t<T>&>(*arg)); });
    }
    // Removes the most recent subscription of (owner, tag) to the event; false if there was none.
    static bool RemoveListener(std::string_view event, const void* owner, int tag = 0);
    // Removes every subscription of an owner, to every event.
    static void RemoveAllListeners(const void* owner);

    static void Broadcast(std::string_view event);
    template <class T>
    static void Broadcast(std::string_view event, T arg) {
        std::any a(std::decay_t<T>(std::move(arg)));
        Dispatch(event, std::type_index(typeid(std::decay_t<T>)), &a);
    }

    static int ListenerCount(std::string_view event);
    static int ListenerCount(std::string_view event, const void* owner, int tag = 0);

private:
    using Invoker = std::function<void(const std::any*)>;
    static void Add(std::string_view event, const void* owner, int tag, std::type_index arg, Invoker fn);
    static void Dispatch(std::string_view event, std::type_index arg, const std::any* value);
};

}  // namespace engine
