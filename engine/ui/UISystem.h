#pragma once
// The world's UI: the registered canvases, their layout each frame, hit tests,
// pointer dispatch and the draw list the renderer draws after the 3D cameras.
//
// One pointer: down, move and up come from the engine's Input system (the
// mouse or the first touch), which the UI sees before the game; a press that
// lands on an element is marked consumed. The topmost element under the pointer takes it; the
// game's own full-screen touch receiver is such an element, placed behind the
// screens, so touches that no screen takes reach the game area.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIMesh.h"

namespace engine::ui {

class Canvas;
class Graphic;

class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world);
    ~UISystem() override;

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    // Enabled canvases, bottom first (drawing order).
    std::vector<Canvas*> SortedCanvases() const;

    // Lays every canvas out for the world's screen size.
    void Layout();
    // Graphics under a screen point that take hits, topmost first.
    std::vector<Graphic*> RaycastAll(const Vec2& screen);

    // Pointer input, in screen pixels with the origin at the bottom-left.
    void PointerDown(const Vec2& screen);
    void PointerMove(const Vec2& screen);
    void PointerUp(const Vec2& screen);
    bool IsPointerDown() const { return down_; }
    const Vec2& PointerPosition() const { return event_.position; }
    // The object that took the current press (null when none or not down).
    GameObject* PressedObject() const { return down_ ? event_.pressed : nullptr; }
    // True when the pointer is over an element that takes hits.
    bool IsPointerOverUi(const Vec2& screen) { return !RaycastAll(screen).empty(); }

    // The Android back key (Escape on the desktop), reported on release.
    void BackKey();
    bool BackKeyReleasedThisFrame() const { return backFrame_ == world_.time.frameCount; }
    int AddBackListener(std::function<void()> fn);
    void RemoveBackListener(int id);

    // Geometry of every visible element in drawing order, batched.
    void BuildDrawList(UIDrawList& out);
    // The list of the last drawn frame (empty while nothing draws).
    const UIDrawList& LastDrawList() const { return drawList_; }
    // Equal for lists that draw the same picture.
    static uint64_t DrawListSignature(const UIDrawList& list);
    // Draw calls the last drawn frame took (one per batch).
    int DrawCallsLastFrame() const { return static_cast<int>(drawList_.batches.size()); }

    void OnPhase(FramePhase phase) override;
    void OnWorldEnding() override;

private:
    World& world_;
    std::vector<Canvas*> canvases_;
    long nextRegistration_ = 0;
    bool down_ = false;
    PointerEventData event_;
    Ref<GameObject> pressedRef_, dragRef_;
    long backFrame_ = -1;
    struct BackListener {
        int id;
        std::function<void()> fn;
    };
    std::vector<BackListener> backListeners_;
    int nextBackId_ = 1;
    UIDrawList drawList_;
    long preparedFrame_ = -1;  // the frame whose list the signature built
    UIMesh scratch_;
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    int overlayId_ = 0;
    int inputId_ = 0;
};

}  // namespace engine::ui
