#include "engine/events/EventCenter.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Subscription {
    const void* owner;
    int tag;
    std::type_index arg;
    std::function<void(const std::any*)> fn;
    std::shared_ptr<bool> alive;
};
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Table = std::unordered_map<std::string, std::vector<Subscription>, StringHash, std::equal_to<>>;
Table& Subs() {
    static Table t;
    return t;
}
const std::type_index kNoArg = std::type_index(typeid(void));
}  // namespace

void EventCenter::Add(std::string_view event, const void* owner, int tag, std::type_index arg, Invoker fn) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) it = t.emplace(std::string(event), std::vector<Subscription>{}).first;
    it->second.push_back({owner, tag, arg, std::move(fn), std::make_shared<bool>(true)});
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
        if (list[i].owner == owner && list[i].tag == tag) {
            *list[i].alive = false;
            list.erase(list.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

void EventCenter::RemoveAllListeners(const void* owner) {
    for (auto& [name, list] : Subs()) {
        std::erase_if(list, [owner](Subscription& s) {
            if (s.owner != owner) return false;
            *s.alive = false;
            return true;
        });
    }
}

void EventCenter::Broadcast(std::string_view event) { Dispatch(event, kNoArg, nullptr); }

void EventCenter::Dispatch(std::string_view event, std::type_index arg, const std::any* value) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end() || it->second.empty()) return;
    // Snapshot: the list may change while handlers run.
    std::vector<Subscription> snapshot = it->second;
    for (auto& s : snapshot) {
        if (!*s.alive) continue;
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
    return it == t.end() ? 0 : static_cast<int>(it->second.size());
}

int EventCenter::ListenerCount(std::string_view event, const void* owner, int tag) {
    auto& t = Subs();
    auto it = t.find(event);
    if (it == t.end()) return 0;
    int n = 0;
    for (auto& s : it->second) n += s.owner == owner && s.tag == tag;
    return n;
}

void EventCenter::Reset() {
    for (auto& [name, list] : Subs())
        for (auto& s : list) *s.alive = false;
    Subs().clear();
}

}  // namespace engine
