#pragma once
// Plays an appliance with touches the way a player would: finds the part or
// fastener that is listening, works it with the gesture its kind needs (hold,
// drag, brush, re-plug, grind, polish, paint) and goes on until the appliance
// succeeds. Touches stay on the appliance, clear of the HUD at the screen's edges.
//
// A gesture that does not do what it should is reported through onFailure:
// fatal ones end the gesture (and PlayToSuccess), others are only told.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {
class Button;
class ClearDust;
class Connection;
class DragMoveCap;
class Film;
class FrameDriver;
class Group;
class ItemBase;
class PolishingPaint;
class RemoveRust;
class RepairShape;
class Screw;
class Sticker;

class PartPlayer {
public:
    // The scene camera draws the appliance, the front camera the tools.
    PartPlayer(FrameDriver& frames, engine::Camera* camera, engine::Camera* front, Group* group);

    // Works every listening item until the appliance succeeds or maxFrames have
    // run; false when it did not succeed. Camera moves between parts take a
    // second each, so a long level part needs a few thousand frames.
    bool PlayToSuccess(long maxFrames = 9000);
    // The item that takes touches now; none while a camera moves or a part waits.
    ItemBase* Listening() const;
    // Works the listening item through one gesture; false when nothing listens.
    bool WorkOnce();
    // The items worked so far, in order (an item appears once per gesture).
    const std::vector<std::string>& Worked() const { return worked_; }
    std::string WorkedText() const;
    // The gesture under way (or the last one) and the part it works on, for a stuck run's message.
    const std::string& Step() const { return step_; }
    const std::string& StepPart() const { return stepPart_; }

    // Called before each stroke of a replaced part or a button panel, with the stroke's name:
    // "free", "bin", "place" (replaced parts); "steer", "pull", "carry", "fit" (button panels).
    std::function<void(ItemBase*, const std::string&)> beforeStroke;
    // Called by PlayToSuccess before each gesture (the bot collects a floating key there).
    std::function<void()> beforeGesture;
    // Called once the polisher or spray gun is in the hand, before the first stroke.
    std::function<void(PolishingPaint*)> toolReady;
    // Told of each gesture that went wrong; fatal ones stop the gesture. Unset: logged as errors.
    std::function<void(const std::string& message, bool fatal)> onFailure;
    // A fatal failure happened since construction (or the last ClearFailure).
    bool Failed() const { return failed_; }
    void ClearFailure() { failed_ = false; }
    // Asked between gestures: true ends PlayToSuccess and a panel's buttons (a test's own failed check).
    std::function<bool()> shouldStop;
    // The paint colour chosen when a part asks for one (an index of the HUD's colours).
    int paintColour = 0;

    // Gestures, for tests that play a level part step by step.
    void HoldUntil(engine::Vec2 at, const std::function<bool()>& done, int maxFrames = 400);
    // Turns a started screw out (opening phase) or in (closing phase).
    void TurnScrew(Screw* screw);
    engine::Vec3 CapCentre(DragMoveCap* cap) const;
    // Drags a cap by its centre off the appliance, by a world offset.
    void DragCapOff(DragMoveCap* cap, engine::Vec3 by);
    // Drags a returning cap by its centre onto its place, a little past it along its flight axis.
    void DragCapHome(DragMoveCap* cap);
    // Brushes every dusty patch clean with the tool in the finger's offset.
    void Brush(ClearDust* dust);
    // Re-plugs the wires into their own sockets, one free socket at a time.
    void SolveWires(Connection* wires);
    // Replaces a broken part: frees it (turning or pressing) when its kind needs that, drags
    // it into the bin, then drags the new one from the shelf onto its place. Any of the three kinds.
    void Replace(ItemBase* part);
    // Pulls each broken button with the clamp, bins it, then fits the new buttons.
    void ReplaceButtons(Button* panel);
    // Peels the old film up, lays the new one down, or rubs out its bubbles, whichever is due.
    void WorkFilm(Film* film);
    // Drags the HUD's sticker picture onto the part's open surface, lets go, then presses Next.
    void StickAndNext(Sticker* sticker);
    // A screen point over the sticker part's own surface (the first found, top row first).
    bool StickerSpot(Sticker* sticker, engine::Vec2& at) const;
    // Grinds the rust off row by row, from the bottom, with the tool in the finger's offset;
    // with upTo below 1 the finger lifts once that share of the rust is gone.
    void Grind(RemoveRust* rust, float upTo = 1.0f);
    // Bends a dent back: one stroke from where the shape stands to the right shape.
    void BendBack(RepairShape* shape);
    // Polishes the worn face in rows; short of done, the HUD's done button finishes it.
    void Polish(PolishingPaint* part);
    // Picks the colour on the HUD and sprays the face in rows, then done.
    void Paint(PolishingPaint* part, int colour);

    // A drag that starts on the appliance.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames);
    engine::Vec2 ScreenOf(const engine::Vec3& world) const;
    bool WaitFor(const std::function<bool()>& done, int frames = 400);

private:
    // Fails naming the interface element that would take a touch meant for the appliance.
    void ExpectOnTheGame(engine::Vec2 at);
    // One gesture on the item that is listening.
    void Work(ItemBase* item);
    void Stroke(ItemBase* item, const char* name);
    // Moves the tool in the finger's offset over the part's face in rows, `step` pixels apart.
    void Sweep(PolishingPaint* part, float step, const std::function<bool()>& done);
    void TapAt(engine::Vec2 at);
    // Reports a failure; Fatal returns true so that `return Fatal(...)` reads as an early end.
    void Fail(const std::string& message);
    bool Fatal(const std::string& message);
    void Begin(const char* step, const std::string& part);
    bool Halted() const { return failed_ || (shouldStop && shouldStop()); }

    FrameDriver& frames_;
    engine::Camera* camera_;
    engine::Camera* front_;
    Group* group_;
    std::vector<std::string> worked_;
    std::string step_, stepPart_;
    bool failed_ = false;
};

}  // namespace game
