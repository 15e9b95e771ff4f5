#include "engine/events/EventCenter.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct Subscription {
    const void* owner;
    int tag;
    std::type_index arg;
    std::function<void(const std::any*)> fn;
    bool alive = true;
};
// Subscriptions are boxed so a handler stays put while the list grows under it.
using List = std::vector<std::unique_ptr<Subscription>>;
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, List, StringHash, std::equal_to<>>;

// Broadcasts walk the live lists by index without copying them; removals made
// meanwhile only mark subscriptions dead, and the lists are compacted once the
// outermost broadcast ends.
struct Subscriptions {
    Table table;
    int depth = 0;  // broadcasts in progress
    bool dead = false;
};
void DropAll(Subscriptions& s);
// Cleared in place: a reset during a broadcast must leave the lists it walks.
Subscriptions& State() { return ProcessState::InPlace<Subscriptions>("EventCenter", DropAll); }
Table& Subs() { return State().table; }
const std::type_index kNoArg = std::type_index(typeid(void));

void Compact() {
    if (!State().dead) return;
    for (auto& [name, list] : Subs()) std::erase_if(list, [](const auto& s) { return !s->alive; });
    State().dead = false;
}

void Kill(Subscription& s) {
    s.alive = false;
    State().dead = true;
}

void DropAll(Subscriptions& subs) {
    if (subs.depth > 0) {
        // A broadcast is walking a list: drop everything once it is done.
        for (auto& [name, list] : subs.table)
            for (auto& s : list) Kill(*s);
        return;
    }
    subs.table.clear();
    subs.dead = false;
}

struct DispatchScope {
    DispatchScope() { ++State().depth; }
    ~DispatchScope() {
        if (--State().depth == 0) Compact();
    }
};
}  // namespace

void EventCenter::Add(std::string_view event, const void* owner, int tag, std::type_index arg, Invoker fn) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) it = t.emplace(std::string(event), List{}).first;
    it->second.push_back(std::make_unique<Subscription>(Subscription{owner, tag, arg, std::move(fn)}));
}

void EventCenter::AddListener(std::string_view event, const void* owner, std::function<void()> fn, int tag) {
    Add(event, owner, tag, kNoArg, [fn = std::move(fn)](const std::any*) { fn(); });
}

bool EventCenter::RemoveListener(std::string_view event, const void* owner, int tag) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) return false;
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
        Subscription& s = *list[i];
        if (s.alive && s.owner == owner && s.tag == tag) {
            Kill(s);
            if (State().depth == 0) Compact();
            return true;
        }
    }
    return false;
}

void EventCenter::RemoveAllListeners(const void* owner) {
    for (auto& [name, list] : Subs())
        for (auto& s : list)
            if (s->owner == owner && s->alive) Kill(*s);
    if (State().depth == 0) Compact();
}

void EventCenter::Broadcast(std::string_view event) { Dispatch(event, kNoArg, nullptr); }

void EventCenter::Dispatch(std::string_view event, std::type_index arg, const std::any* value) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end() || it->second.empty()) return;
    // Map nodes never move, and entries are only erased outside broadcasts.
    List& list = it->second;
    DispatchScope scope;
    // Handlers added during this broadcast sit past n and wait for the next one.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Subscription& s = *list[i];
        if (!s.alive) continue;
        if (s.arg != arg) {
            Log::Error("event \"{}\": a listener expects a different argument type than the broadcast", event);
            continue;
        }
        s.fn(value);
    }
}

int EventCenter::ListenerCount(std::string_view event) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) return 0;
    int n = 0;
    for (auto& s : it->second) n += s->alive;
    return n;
}

int EventCenter::ListenerCount(std::string_view event, const void* owner, int tag) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) return 0;
    int n = 0;
    for (auto& s : it->second) n += s->alive && s->owner == owner && s->tag == tag;
    return n;
}


}  // namespace engine
