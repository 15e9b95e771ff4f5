/*
 * Keeps the current native activity and the queue that carries native callbacks to the game, both
 * in engine::ProcessState. Posting appends under the queue's mutex; the game takes the whole batch
 * in one step and handles it after the lock is released, so a handler may post again without a
 * deadlock.
 */
#include "game/platform/NativeActivity.h"

#include <utility>

#include "engine/core/ProcessState.h"

namespace game {
namespace {
struct CurrentActivity {
    std::shared_ptr<NativeActivity> activity;
};
std::shared_ptr<NativeActivity>& CurrentSlot() {
    return engine::ProcessState::Of<CurrentActivity>("NativeActivity").activity;
}
struct Queue {
    std::mutex mutex;
    std::vector<NativeMessage> messages;
};
// Cleared in place (it holds a mutex): the process reset drops the messages.
Queue& TheQueue() {
    return engine::ProcessState::InPlace<Queue>("NativeMessageQueue", [](Queue& q) {
        std::lock_guard lock(q.mutex);
        q.messages.clear();
    });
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
    // Emptying the queue under the same lock puts a message posted at that moment either in this
    // batch or in the next, never in both.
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
