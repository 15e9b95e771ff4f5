#pragma once
// Plays an appliance with scripted touches the way a player would: finds the
// part or fastener that is listening, works it with the gesture it needs
// (hold, drag, brush, re-plug) and goes on until the appliance succeeds.
// Touches stay on the appliance, clear of the HUD at the screen's edges.
// The gestures are the game's own play bot (game/bot/PartPlayer); this layer
// turns what goes wrong into test failures.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/FrameDriver.h"
#include "game/bot/PartPlayer.h"

namespace engine {
class Camera;
class HeadlessApp;
}  // namespace engine

namespace game {
class Button;
class ClearDust;
class Connection;
class DragMoveCap;
class Film;
class Group;
class ItemBase;
class RemoveRust;
class RepairShape;
class RotateDragDisplaceItem;
class Screw;
class Sticker;
}  // namespace game

namespace rbtest {

class AppliancePlayer {
public:
    // The scene camera draws the appliance, the front camera the tools.
    AppliancePlayer(engine::HeadlessApp& app, engine::Camera* camera, engine::Camera* front, game::Group* group);
    AppliancePlayer(const AppliancePlayer&) = delete;
    AppliancePlayer& operator=(const AppliancePlayer&) = delete;
    // The game's player underneath, for what this layer does not pass on.
    game::PartPlayer& Bot() { return player_; }

    // Works every listening item until the appliance succeeds or maxFrames have
    // run; false when it did not succeed. Camera moves between parts take a
    // second each, so a long level part needs a few thousand frames.
    bool PlayToSuccess(long maxFrames = 9000);
    // The item that takes touches now; none while a camera moves or a part waits.
    game::ItemBase* Listening() const { return player_.Listening(); }
    // Works the listening item through one gesture; false when nothing listens.
    bool WorkOnce();
    // The items worked so far, in order (an item appears once per gesture).
    const std::vector<std::string>& Worked() const { return player_.Worked(); }
    std::string WorkedText() const { return player_.WorkedText(); }
    // Called before each stroke of a replaced part or a button panel, with the stroke's name:
    // "free", "bin", "place" (replaced parts); "steer", "pull", "carry", "fit" (button panels).
    std::function<void(game::ItemBase*, const std::string&)> beforeStroke;

    // Gestures, for tests that play a level part step by step.
    void HoldUntil(engine::Vec2 at, const std::function<bool()>& done, int maxFrames = 400);
    // Turns a started screw out (opening phase) or in (closing phase).
    void TurnScrew(game::Screw* screw);
    engine::Vec3 CapCentre(game::DragMoveCap* cap) const;
    // Drags a cap by its centre off the appliance, by a world offset.
    void DragCapOff(game::DragMoveCap* cap, engine::Vec3 by);
    // Drags a returning cap by its centre onto its place, a little past it along its flight axis.
    void DragCapHome(game::DragMoveCap* cap);
    // Brushes every dusty patch clean with the tool in the finger's offset.
    void Brush(game::ClearDust* dust);
    // Re-plugs the wires into their own sockets, one free socket at a time.
    void SolveWires(game::Connection* wires);
    // Replaces a broken part: frees it (turning or pressing) when its kind needs that, drags
    // it into the bin, then drags the new one from the shelf onto its place. Any of the three kinds.
    void Replace(game::ItemBase* part);
    // Pulls each broken button with the clamp, bins it, then fits the new buttons.
    void ReplaceButtons(game::Button* panel);
    // Peels the old film up, lays the new one down, or rubs out its bubbles, whichever is due.
    void WorkFilm(game::Film* film);
    // Drags the HUD's sticker picture onto the part's open surface, lets go, then presses Next.
    void StickAndNext(game::Sticker* sticker);
    // A screen point over the sticker part's own surface (the first found, top row first).
    bool StickerSpot(game::Sticker* sticker, engine::Vec2& at) const;
    // Grinds the rust off row by row, from the bottom, with the tool in the finger's offset;
    // with upTo below 1 the finger lifts once that share of the rust is gone.
    void Grind(game::RemoveRust* rust, float upTo = 1.0f);
    // Bends a dent back: one stroke from where the shape stands to the right shape.
    void BendBack(game::RepairShape* shape);

    // A drag that starts on the appliance.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames);
    engine::Vec2 ScreenOf(const engine::Vec3& world) const;
    bool WaitFor(const std::function<bool()>& done, int frames = 400);

private:
    engine::HeadlessApp& app_;
    game::HeadlessFrames frames_;
    game::PartPlayer player_;
};

}  // namespace rbtest
