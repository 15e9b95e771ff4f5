#include "game/platform/NativeActivity.h"

#include <utility>

namespace game {
namespace {
std::shared_ptr<NativeActivity>& CurrentSlot() {
    static std::shared_ptr<NativeActivity> current;
    return current;
}
struct Queue {
    std::mutex mutex;
    std::vector<NativeMessage> messages;
};
Queue& TheQueue() {
    static Queue queue;
    return queue;
}
}  // namespace

void NativeActivity::SetCurrent(std::shared_ptr<NativeActivity> activity) { CurrentSlot() = std::move(activity); }
std::shared_ptr<NativeActivity> NativeActivity::Current() { return CurrentSlot(); }

void NativeMessageQueue::Post(NativeMessage message) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.messages.push_back(std::move(message));
}

std::vector<NativeMessage> NativeMessageQueue::TakeAll() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return std::exchange(q.messages, {});
}

size_t NativeMessageQueue::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

void NativeMessageQueue::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.messages.clear();
}

}  // namespace game
