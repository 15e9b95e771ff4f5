#pragma once
// Input: one pointer (finger or mouse), the back key and released letter keys
// (a desktop keyboard, for developer shortcuts), as a world system.
//
// Platform loops (SDL desktop, headless scripts) Queue events at any time; at
// the start of the next frame (FramePhase::Input) every queued event is applied
// in order, so several events in one frame are all seen: a press and a release
// in the same frame make both PointerDownThisFrame and PointerUpThisFrame true.
//
// Positions are screen pixels, origin at the bottom-left, y up.
//
// Handlers see each event as it is applied, highest priority first (equal
// priorities in the order added). A handler that sets `consumed` hides the event
// from the handlers after it; the polled state still changes, and
// PressConsumed tells game code that the current press began on, e.g., a UI
// element. Handlers added while an event is dispatched see the next event;
// removed ones are not called again.
//
// One pointer only: a press while already pressed moves the pointer there, a
// move or release without a press is ignored (a mouse hovering or a press that
// began outside the window).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Back, KeyUp };
    Type type = Type::PointerDown;
    Vec2 position{0.0f, 0.0f};  // pointer events only
    char key = 0;               // KeyUp only: the letter, lower case
    bool consumed = false;
};

const char* InputEventTypeName(InputEvent::Type type);

class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual void OnPointerDown(InputEvent&) {}
    virtual void OnPointerMove(InputEvent&) {}
    virtual void OnPointerUp(InputEvent&) {}
    virtual void OnBack(InputEvent&) {}
    virtual void OnKeyUp(InputEvent&) {}
};

class Input : public WorldSystem {
public:
    explicit Input(World&) {}
    ~Input() override;

    // Queues an event for the next frame.
    void Queue(const InputEvent& event);
    void QueuePointerDown(Vec2 position) { Queue({InputEvent::Type::PointerDown, position, false}); }
    void QueuePointerMove(Vec2 position) { Queue({InputEvent::Type::PointerMove, position, false}); }
    void QueuePointerUp(Vec2 position) { Queue({InputEvent::Type::PointerUp, position, false}); }
    void QueueBack() { Queue({InputEvent::Type::Back, {}, false}); }
    // A released letter key ('a' to 'z'; upper case is folded); anything else is ignored.
    void QueueKeyUp(char key);
    size_t QueuedCount() const { return queue_.size(); }

    // Polled state of the current frame.
    bool PointerHeld() const { return held_; }
    bool PointerDownThisFrame() const { return downThisFrame_; }
    bool PointerUpThisFrame() const { return upThisFrame_; }
    bool BackThisFrame() const { return backThisFrame_; }
    // The letter key was released during this frame's events.
    bool KeyUpThisFrame(char key) const;
    bool PressConsumed() const { return pressConsumed_; }
    Vec2 PointerPosition() const { return position_; }
    // Movement of the pointer during this frame's events.
    Vec2 PointerDelta() const { return position_ - frameStartPosition_; }

    // The handler must outlive its registration (remove it in its destructor).
    void AddHandler(InputHandler* handler, int priority = 0);
    void RemoveHandler(InputHandler* handler);
    // A handler made of one function for every event; returns an id for RemoveHandler.
    int AddHandler(std::function<void(InputEvent&)> fn, int priority = 0);
    void RemoveHandler(int id);

    // Window pixels (origin top-left, y down) to screen pixels.
    static Vec2 FromTopLeft(float x, float y, int screenHeight) { return {x, static_cast<float>(screenHeight) - y}; }

    void OnPhase(FramePhase phase) override;

private:
    struct Slot {
        InputHandler* handler;
        int priority;
        long order;
        int id;  // for function handlers, else 0
        std::shared_ptr<bool> alive;
    };
    void Apply(InputEvent event);
    void Dispatch(InputEvent& event);
    void Insert(Slot slot);

    std::vector<InputEvent> queue_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<InputHandler>> owned_;
    std::vector<std::unique_ptr<InputHandler>> retired_;  // removed function handlers, freed after dispatch
    long nextOrder_ = 0;
    int nextId_ = 1;
    bool held_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool backThisFrame_ = false;
    std::vector<char> keysUpThisFrame_;
    bool pressConsumed_ = false;
    Vec2 position_{0.0f, 0.0f};
    Vec2 frameStartPosition_{0.0f, 0.0f};
};

}  // namespace engine
