/*
 * Turns queued events into one frame's input: polled state for game code and calls to registered
 * handlers. Queue only stores; in the Input phase OnPhase resets the per-frame flags, takes the
 * whole queue and passes each event to Apply, which updates the state and then calls Dispatch.
 * Slots stay sorted by priority, and each shares an alive flag with the copies Dispatch makes, so
 * handlers can be added or removed from inside a callback.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
class FunctionHandler : public InputHandler {
public:
    explicit FunctionHandler(std::function<void(InputEvent&)> fn) : fn_(std::move(fn)) {}
    void OnPointerDown(InputEvent& e) override { fn_(e); }
    void OnPointerMove(InputEvent& e) override { fn_(e); }
    void OnPointerUp(InputEvent& e) override { fn_(e); }
    void OnBack(InputEvent& e) override { fn_(e); }
    void OnKeyUp(InputEvent& e) override { fn_(e); }

private:
    std::function<void(InputEvent&)> fn_;
};
}  // namespace

const char* InputEventTypeName(InputEvent::Type type) {
    switch (type) {
        case InputEvent::Type::PointerDown: return "pointer down";
        case InputEvent::Type::PointerMove: return "pointer move";
        case InputEvent::Type::PointerUp: return "pointer up";
        case InputEvent::Type::Back: return "back";
        case InputEvent::Type::KeyUp: return "key up";
    }
    return "?";
}

Input::~Input() {
    for (auto& s : slots_) *s.alive = false;
}

void Input::Queue(const InputEvent& event) {
    InputEvent e = event;
    // An event passed on from a handler may already be consumed; left set, Dispatch would stop
    // before the first handler.
    e.consumed = false;
    queue_.push_back(e);
}

void Input::QueueKeyUp(char key) {
    if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
    if (key < 'a' || key > 'z') return;
    InputEvent e{InputEvent::Type::KeyUp, {}, false};
    e.key = key;
    Queue(e);
}

bool Input::KeyUpThisFrame(char key) const {
    if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');
    return std::find(keysUpThisFrame_.begin(), keysUpThisFrame_.end(), key) != keysUpThisFrame_.end();
}

void Input::Insert(Slot slot) {
    // Stops at the first strictly lower priority, so equals keep their order: a new 5 among 10, 5,
    // 5, 0 goes in just before the 0.
    auto at = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.priority < slot.priority; });
    slots_.insert(at, std::move(slot));
}

void Input::AddHandler(InputHandler* handler, int priority) {
    if (!handler) return;
    Insert({handler, priority, nextOrder_++, 0, std::make_shared<bool>(true)});
}

void Input::RemoveHandler(InputHandler* handler) {
    // Drops every registration of this handler. The flag is cleared as well because a running
    // Dispatch walks its own copy of the slots and sees the removal only there.
    std::erase_if(slots_, [&](const Slot& s) {
        if (s.handler != handler) return false;
        *s.alive = false;
        return true;
    });
}

int Input::AddHandler(std::function<void(InputEvent&)> fn, int priority) {
    int id = nextId_++;
    // The slot keeps a raw pointer; it stays valid when owned_ grows because only the unique_ptr
    // moves, not the handler.
    owned_.push_back(std::make_unique<FunctionHandler>(std::move(fn)));
    Insert({owned_.back().get(), priority, nextOrder_++, id, std::make_shared<bool>(true)});
    return id;
}

void Input::RemoveHandler(int id) {
    // Handlers added by pointer all carry id 0, so without this check an id of 0 would remove the
    // first of them.
    if (id <= 0) return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].id != id) continue;
        InputHandler* h = slots_[i].handler;
        *slots_[i].alive = false;
        slots_.erase(slots_.begin() + static_cast<long>(i));
        // The handler may be running right now; it goes when the frame's events are done.
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == h; });
        if (it != owned_.end()) {
            retired_.push_back(std::move(*it));
            owned_.erase(it);
        }
        return;
    }
}

void Input::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    downThisFrame_ = upThisFrame_ = backThisFrame_ = false;
    keysUpThisFrame_.clear();
    // PointerDelta measures from here: starting at (100, 200), moves to (110, 200) and (130, 190)
    // in one frame give (30, -10).
    frameStartPosition_ = position_;
    // Events queued by handlers while these are applied wait for the next frame.
    std::vector<InputEvent> events = std::exchange(queue_, {});
    for (const InputEvent& e : events) Apply(e);
    retired_.clear();
}

void Input::Apply(InputEvent e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            held_ = true;
            downThisFrame_ = true;
            position_ = e.position;
            Dispatch(e);
            // Set after the handlers have run, so during a press they still read the previous
            // press's value; it then holds until the next press.
            pressConsumed_ = e.consumed;
            break;
        case T::PointerMove:
            if (!held_) return;
            position_ = e.position;
            Dispatch(e);
            break;
        case T::PointerUp:
            if (!held_) return;
            // Cleared before Dispatch, so PointerHeld is already false inside OnPointerUp.
            held_ = false;
            upThisFrame_ = true;
            position_ = e.position;
            Dispatch(e);
            break;
        case T::Back:
            backThisFrame_ = true;
            Dispatch(e);
            break;
        case T::KeyUp:
            keysUpThisFrame_.push_back(e.key);
            Dispatch(e);
            break;
    }
}

void Input::Dispatch(InputEvent& e) {
    if (slots_.empty()) return;
    // Handlers may change slots_ while they run, which would invalidate iteration over it.
    std::vector<Slot> snapshot = slots_;
    for (const Slot& s : snapshot) {
        if (e.consumed) break;
        if (!*s.alive) continue;
        switch (e.type) {
            case InputEvent::Type::PointerDown: s.handler->OnPointerDown(e); break;
            case InputEvent::Type::PointerMove: s.handler->OnPointerMove(e); break;
            case InputEvent::Type::PointerUp: s.handler->OnPointerUp(e); break;
            case InputEvent::Type::Back: s.handler->OnBack(e); break;
            case InputEvent::Type::KeyUp: s.handler->OnKeyUp(e); break;
        }
    }
}

}  // namespace engine
