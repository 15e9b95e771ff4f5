/*
 * Passes scripted gestures straight to the play bot and ties the bot's callbacks to googletest.
 * The constructor builds the frame source, hands it to the bot, then installs three hooks: one
 * reports failures, one tells the bot when to give up, one relays strokes to the test's own
 * callback. The methods after it are plain forwards, so a gesture's behaviour is changed in the
 * bot, not here.
 */
#include "tests/support/AppliancePlayer.h"

#include <gtest/gtest.h>

#include "engine/platform/HeadlessApp.h"

namespace rbtest {

using engine::Vec2;
using engine::Vec3;

AppliancePlayer::AppliancePlayer(engine::HeadlessApp& app, engine::Camera* camera, engine::Camera* front,
                                 game::Group* group)
    : app_(app), frames_(app), player_(frames_, camera, front, group) {
    // FAIL() returns from the function it stands in, here just the small inner lambda. Control
    // then goes back to the bot even after a fatal failure, so shouldStop below has to report it.
    player_.onFailure = [](const std::string& message, bool fatal) {
        if (fatal)
            [&] { FAIL() << message; }();
        else
            ADD_FAILURE() << message;
    };
    player_.shouldStop = [] { return ::testing::Test::HasFatalFailure(); };
    // Reads the member at each stroke instead of copying it now, so a test can set or swap its
    // hook after construction; an empty hook is skipped.
    player_.beforeStroke = [this](game::ItemBase* item, const std::string& stroke) {
        if (beforeStroke) beforeStroke(item, stroke);
    };
}

bool AppliancePlayer::PlayToSuccess(long maxFrames) { return player_.PlayToSuccess(maxFrames); }
bool AppliancePlayer::WorkOnce() { return player_.WorkOnce(); }
void AppliancePlayer::HoldUntil(Vec2 at, const std::function<bool()>& done, int maxFrames) {
    player_.HoldUntil(at, done, maxFrames);
}
void AppliancePlayer::TurnScrew(game::Screw* screw) { player_.TurnScrew(screw); }
Vec3 AppliancePlayer::CapCentre(game::DragMoveCap* cap) const { return player_.CapCentre(cap); }
void AppliancePlayer::DragCapOff(game::DragMoveCap* cap, Vec3 by) { player_.DragCapOff(cap, by); }
void AppliancePlayer::DragCapHome(game::DragMoveCap* cap) { player_.DragCapHome(cap); }
void AppliancePlayer::Brush(game::ClearDust* dust) { player_.Brush(dust); }
void AppliancePlayer::SolveWires(game::Connection* wires) { player_.SolveWires(wires); }
void AppliancePlayer::Replace(game::ItemBase* part) { player_.Replace(part); }
void AppliancePlayer::ReplaceButtons(game::Button* panel) { player_.ReplaceButtons(panel); }
void AppliancePlayer::WorkFilm(game::Film* film) { player_.WorkFilm(film); }
void AppliancePlayer::StickAndNext(game::Sticker* sticker) { player_.StickAndNext(sticker); }
bool AppliancePlayer::StickerSpot(game::Sticker* sticker, Vec2& at) const { return player_.StickerSpot(sticker, at); }
void AppliancePlayer::Grind(game::RemoveRust* rust, float upTo) { player_.Grind(rust, upTo); }
void AppliancePlayer::BendBack(game::RepairShape* shape) { player_.BendBack(shape); }
void AppliancePlayer::Drag(Vec2 from, Vec2 to, int frames) { player_.Drag(from, to, frames); }
Vec2 AppliancePlayer::ScreenOf(const Vec3& world) const { return player_.ScreenOf(world); }
bool AppliancePlayer::WaitFor(const std::function<bool()>& done, int frames) { return player_.WaitFor(done, frames); }

}  // namespace rbtest
