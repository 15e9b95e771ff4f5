/*
 * Plays the parts of one appliance by touch. PlayToSuccess loops until the group reports success:
 * Listening picks the part that currently takes input, WorkOnce notes its name, and Work chooses
 * the gesture from the part's class and state. World positions become screen points through one of
 * two cameras: camera_ for the parts, front_ for hand tools and panel buttons. Most gestures read
 * the part's own state afterwards to learn whether they worked. A plain failure is reported and
 * play goes on, while a fatal one also sets failed_.
 */
#include "game/bot/PartPlayer.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Group.h"
#include "game/appliance/ItemBase.h"
#include "game/bot/FrameDriver.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/Film.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/PolishingPaint.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RemoveRust.h"
#include "game/mechanics/RepairShape.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "game/mechanics/Screw.h"
#include "game/mechanics/Sticker.h"
#include "game/tools/ToolBase.h"
#include "game/ui/GameUI.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Walks up the parents and puts each name in front, so an Icon under Panel under Root reads
// Root/Panel/Icon.
std::string PathOf(engine::GameObject* go) {
    std::string path = go->Name();
    for (engine::Transform* t = go->transform()->Parent(); t; t = t->Parent()) path = t->gameObject()->Name() + "/" + path;
    return path;
}
std::string At(Vec3 v) { return fmt::format("{},{},{}", v.x, v.y, v.z); }
}  // namespace

PartPlayer::PartPlayer(FrameDriver& frames, engine::Camera* camera, engine::Camera* front, Group* group)
    : frames_(frames), camera_(camera), front_(front), group_(group) {}

// Leaves failed_ untouched, so the caller may carry on. The flag handed to onFailure is false here
// and true for Fatal; the log is written only when no callback is set.
void PartPlayer::Fail(const std::string& message) {
    if (onFailure)
        onFailure(message, false);
    else
        engine::Log::Warning("bot: {}", message);
}

// The result is true whatever happens. Callers still have to return by themselves, and must lift a
// pointer they hold down before they do.
bool PartPlayer::Fatal(const std::string& message) {
    failed_ = true;
    if (onFailure)
        onFailure(message, true);
    else
        engine::Log::Error("bot: {}", message);
    return true;
}

// Records the gesture and the part it is for. Every gesture sets this first, so that what is
// stored names the work in progress when something fails.
void PartPlayer::Begin(const char* step, const std::string& part) {
    step_ = step;
    stepPart_ = part;
}

// Goes through camera_ and drops the depth. Points that belong to front_, such as a tool's
// position, must not be passed here, since they would be projected by the wrong camera.
Vec2 PartPlayer::ScreenOf(const Vec3& world) const {
    Vec3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
}

bool PartPlayer::WaitFor(const std::function<bool()>& done, int frames) { return frames_.RunUntil(done, frames); }

// Names come in the order worked, each followed by a space. A part that took several gestures
// appears once for each.
std::string PartPlayer::WorkedText() const {
    std::string seen;
    for (const std::string& w : worked_) seen += w + " ";
    return seen;
}

// Asks the UI what lies under the point. A hit is only reported: the touch is still sent
// afterwards, so the part's own state shows whether it got through. Use it for touches on the
// appliance, not for ones that start on the HUD.
void PartPlayer::ExpectOnTheGame(Vec2 at) {
    auto hits = frames_.GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(at);
    if (hits.empty()) return;
    Fail(fmt::format("a touch meant for the appliance at ({}, {}) lands on {}", at.x, at.y,
                     PathOf(hits.front()->gameObject())));
}

// Only the start point is checked, because the end may rightly lie over the HUD.
void PartPlayer::Drag(Vec2 from, Vec2 to, int frames) {
    ExpectOnTheGame(from);
    frames_.Drag(from, to, frames);
}

// Has no check for the interface, as its callers press HUD buttons and colours with it. It takes
// two frames, one down and one up.
void PartPlayer::TapAt(Vec2 at) {
    frames_.GetInput().QueuePointerDown(at);
    frames_.StepFrames(1);
    frames_.GetInput().QueuePointerUp(at);
    frames_.StepFrames(1);
}

// Presses, then holds until done() is true, maxFrames have passed or the game stopped. The release
// is sent in all three cases, so no finger stays down for the next gesture. The caller has to test
// the outcome itself, since nothing is returned.
void PartPlayer::HoldUntil(Vec2 at, const std::function<bool()>& done, int maxFrames) {
    ExpectOnTheGame(at);
    engine::Input& input = frames_.GetInput();
    input.QueuePointerDown(at);
    frames_.StepFrames(1);
    for (int i = 0; i < maxFrames && !done() && !frames_.Stopped(); ++i) {
        // A move to the same point is queued for every held frame, so the input keeps receiving
        // events while the finger rests.
        input.QueuePointerMove(at);
        frames_.StepFrames(1);
    }
    input.QueuePointerUp(at);
    frames_.StepFrames(1);
}

void PartPlayer::TurnScrew(Screw* s) {
    Begin("turn the screw", s->Name());
    // A screw with isPart02 set has to go in and is done at IsFinish; any other has to come out
    // and is done at IsOpened. The same flag chooses the wording of the failure.
    const bool in = s->isPart02;
    // Held on the screw itself: the screen's edges belong to the HUD.
    HoldUntil(ScreenOf(s->transform()->Position()), [&] { return in ? s->IsFinish() : s->IsOpened(); });
    if (!(in ? s->IsFinish() : s->IsOpened())) Fail(s->Name() + (in ? " did not go in" : " did not come out"));
}

// The box centre is in the cap's local space and has to be transformed to the world. A cap without
// a box collider is grabbed at its own position.
Vec3 PartPlayer::CapCentre(DragMoveCap* cap) const {
    auto* box = cap->gameObject()->GetComponent<engine::BoxCollider>();
    return box ? cap->transform()->TransformPoint(box->center) : cap->transform()->Position();
}

// The vector by is in world units. Both ends are projected separately, so the finger covers
// whatever distance that move has on the screen.
void PartPlayer::DragCapOff(DragMoveCap* cap, Vec3 by) {
    Begin("drag the cap off", cap->Name());
    const Vec3 c = CapCentre(cap);
    Drag(ScreenOf(c), ScreenOf(c + by), 20);
}

void PartPlayer::DragCapHome(DragMoveCap* cap) {
    Begin("drag the cap home", cap->Name());
    const Vec3 grab = CapCentre(cap);
    // The cap is held at its collider centre but has to arrive with its origin at home, so the
    // grab offset is added. With the cap at x 5, its centre at x 5.1 and home at x 2, the finger
    // aims for x 2.1.
    const Vec3 home = cap->HomePosition() + (grab - cap->transform()->Position());
    // Aims 0.02 beyond home along the move axis, so that the drag does not end short of the place.
    Drag(ScreenOf(grab), ScreenOf(home + cap->realMoveDir * 0.02f), 20);
}

// Cleans all dusty patches in one long touch: the finger goes down once in the middle of the
// screen, travels from patch to patch and is lifted at the end. Patches already finished are
// skipped, so a second call only works on what is left.
void PartPlayer::Brush(ClearDust* dust) {
    Begin("brush the dust", dust->Name());
    if (!WaitFor([&] { return dust->isStartSuccess && dust->currTool; })) {
        Fatal(dust->Name() + " has no brush");
        return;
    }
    frames_.StepFrames(25);  // the brush flies in
    engine::Input& input = frames_.GetInput();
    Vec2 finger = frames_.ScreenSize() * 0.5f;
    ExpectOnTheGame(finger);
    input.QueuePointerDown(finger);
    frames_.StepFrames(1);
    for (auto& d : dust->dustArr) {
        if (d.isFinished) continue;
        // The tool keeps its offset from the finger: move the finger so the tool lands on the patch.
        Vec3 tool = front_->WorldToScreenPoint(dust->currTool->transform()->Position());
        Vec3 patch = camera_->WorldToScreenPoint(d.dustTrans->transform()->Position());
        // The tool and the patch are seen by different cameras, so they are compared in screen
        // pixels. With the finger at (360, 640), the tool at (400, 700) and the patch at (300,
        // 500), the finger goes to (260, 440), which shifts it by the same (-100, -200) the tool
        // needs.
        Vec2 to = finger + Vec2(patch.x - tool.x, patch.y - tool.y);
        for (int i = 1; i <= 10; ++i) {
            // Ten small moves instead of one jump; the last one, at 10/10, lands exactly on the
            // target.
            input.QueuePointerMove(finger + (to - finger) * (static_cast<float>(i) / 10.0f));
            frames_.StepFrames(1);
        }
        // The next patch is measured from here, as the tool's position is read again for each
        // patch and belongs to this finger position.
        finger = to;
        for (int i = 0; i < 200 && !d.isFinished && !frames_.Stopped(); ++i) {
            input.QueuePointerMove(finger);
            frames_.StepFrames(1);
        }
        if (!d.isFinished) {
            input.QueuePointerUp(finger);
            frames_.StepFrames(1);
            Fatal(dust->Name() + ": a patch stays dusty");
            return;
        }
    }
    input.QueuePointerUp(finger);
    frames_.StepFrames(1);
}

// There is one socket more than there are wires, and wire i belongs in socket i. Example with
// three wires, 0 and 1 swapped and socket 3 free: wire 1 goes to 3, which frees 0; wire 0 goes to
// 0, which frees 1; wire 1 goes to 1. The free socket is looked up again before each move.
void PartPlayer::SolveWires(Connection* c) {
    Begin("re-plug the wires", c->Name());
    const int n = c->WireCount();
    // A drag that did not take leaves the sockets as they were and is tried again, up to three
    // moves per wire in all.
    for (int move = 0; move < 3 * n && !c->IsSolved(); ++move) {
        int free = -1;
        for (int s = 0; s <= n; ++s)
            if (c->realPosIndexRevert[static_cast<size_t>(s)] < 0) free = s;
        // The spare socket is free: move any misplaced wire there; else the wire that belongs in the free one.
        int wire = free;
        if (free == n)
            for (int i = 0; i < n; ++i)
                if (c->realPosIndex[static_cast<size_t>(i)] != i) wire = i;
        if (free < 0) {
            Fatal(c->Name() + ": no free socket");
            return;
        }
        // Reached when the spare socket is free and every wire sits at its own index, yet the
        // connection does not call itself solved.
        if (wire >= n) {
            Fatal(c->Name() + ": no wire to move");
            return;
        }
        const Vec3 from = c->lineHeadArr[static_cast<size_t>(wire)]->transform()->Position();
        const Vec3 to = c->targetHeadPosArr[static_cast<size_t>(free)];
        Drag(ScreenOf(from), ScreenOf(to), 15);
    }
    if (!c->IsSolved()) Fail(c->Name() + ": the wires are still crossed");
}

namespace {
// What the three replaced kinds share, for the player.
struct Displaced {
    // Both stay null for an item that is none of the three kinds. The functions are then empty and
    // must not be called, so test these two first.
    engine::GameObject* bad = nullptr;
    engine::GameObject* good = nullptr;
    std::function<bool()> loose;   // freed and ready to be binned
    std::function<bool()> binned;  // the broken one is gone
    std::function<bool()> done;
    // Where the new part's own position has to end up, not its collider centre.
    std::function<Vec3()> target;
};
// Maps each kind's state names to the same questions. The lambdas keep the raw item pointer, so
// the result must not outlive the item. A plain dragged part needs no freeing and is loose from
// the start; the other two are loose once they have left their rotate or move state.
Displaced Describe(ItemBase* item) {
    Displaced d;
    if (auto* p = dynamic_cast<DragDisplaceItem*>(item)) {
        using S = DragDisplaceItem::state;
        d = {p->badItem.Get(), p->goodItem.Get(), [] { return true; }, [p] { return p->currState != S::bad; },
             [p] { return p->currState == S::good; }, [p] { return p->GetOriGoodPosition(); }};
    } else if (auto* r = dynamic_cast<RotateDragDisplaceItem*>(item)) {
        using S = RotateDragDisplaceItem::state;
        d = {r->badItem.Get(), r->goodItem.Get(), [r] { return r->currState != S::rotate; },
             [r] { return r->currState == S::empty || r->currState == S::good; }, [r] { return r->currState == S::good; },
             [r] { return r->TargetPosition(); }};
    } else if (auto* q = dynamic_cast<PressDragDisplaceItem*>(item)) {
        using S = PressDragDisplaceItem::state;
        d = {q->badItem.Get(), q->goodItem.Get(), [q] { return q->currState != S::move; },
             [q] { return q->currState == S::empty || q->currState == S::good; }, [q] { return q->currState == S::good; },
             [q] { return q->TargetPosition(); }};
    }
    return d;
}
Vec3 ColliderCentre(engine::GameObject* go) {
    auto* box = go->GetComponent<engine::BoxCollider>();
    return box ? go->transform()->TransformPoint(box->center) : go->transform()->Position();
}
// Without a HUD the point is (0, 0), the corner of the screen.
Vec2 BinPoint() {
    LevelHud* hud = BenchScreens::CurrentHud();
    Vec3 p = hud ? hud->GetTrashScreenPos() : Vec3(0);
    return {p.x, p.y};
}
// Takes the middle of two opposite corners and uses the rectangle's world corners directly as
// screen pixels. The object must have a RectTransform.
Vec2 RectCentre(engine::GameObject* go) {
    Vec3 c[4];
    go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
    return Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}
}  // namespace

// Tells the optional listener which stage of a longer repair comes next, before its touch is sent.
void PartPlayer::Stroke(ItemBase* item, const char* name) {
    if (beforeStroke) beforeStroke(item, name);
}

// Frees the broken part, bins it and puts the new one in. Each stage is skipped if the item's
// state says it is already over, so a call can pick up a half-finished replacement. The first two
// stages are fatal when they fail, because the new part cannot go in before the old one is gone.
void PartPlayer::Replace(ItemBase* part) {
    Begin("replace the part", part->Name());
    Displaced d = Describe(part);
    if (!d.bad || !d.good) {
        Fatal(part->Name() + " is not a replaced part");
        return;
    }
    if (!d.loose()) {
        Stroke(part, "free");
        HoldUntil(ScreenOf(ColliderCentre(d.bad)), d.loose, 400);
        if (!d.loose()) {
            Fatal(part->Name() + " did not come loose");
            return;
        }
    }
    if (!d.binned()) {
        // Straight into the bin; the HUD's bin is a drop target, so no check for what lies under the end point.
        Stroke(part, "bin");
        ExpectOnTheGame(ScreenOf(ColliderCentre(d.bad)));
        frames_.Drag(ScreenOf(ColliderCentre(d.bad)), BinPoint(), 25);
        // The item gets a few frames after the release before its state is read.
        frames_.StepFrames(15);
        if (!d.binned()) {
            Fatal(part->Name() + ": the broken one missed the bin");
            return;
        }
    }
    frames_.StepFrames(30);  // the new one settles on the shelf
    Stroke(part, "place");
    const Vec3 grab = ColliderCentre(d.good);
    // The finger holds the collider centre while the target is meant for the part's origin, so the
    // difference is added to the end point.
    const Vec3 offset = grab - d.good->transform()->Position();
    frames_.Drag(ScreenOf(grab), ScreenOf(d.target() + offset), 30);
    if (!d.done())
        Fail(part->Name() + ": the new one did not go in; it stands at " + At(d.good->transform()->Position()) +
             ", its place is " + At(d.target()));
}

// Works in two rounds: every bad button is gripped, pulled out and carried to the bin, then the
// new ones are dragged into the empty places. The first round always takes the front of the
// panel's list and so relies on the panel to remove a button that was binned.
void PartPlayer::ReplaceButtons(Button* panel) {
    Begin("replace the buttons", panel->Name());
    using S = Button::state;
    if (!WaitFor([&] { return panel->currTool.Get() != nullptr; })) {
        Fatal(panel->Name() + " has no clamp");
        return;
    }
    frames_.StepFrames(30);  // the clamp pops in
    while (!panel->currBtnIndexList.empty() && !Halted() && !frames_.Stopped()) {
        const int i = panel->currBtnIndexList.front();
        engine::GameObject* btn = panel->badBtns[static_cast<size_t>(i)].Get();
        // Steering is needed only while the clamp is empty; if it already grips a button, the pull
        // starts at once.
        if (panel->currState == S::empty) {
            // Steer the clamp over the button: the finger goes down on the clamp and moves by the same amount.
            const Vec3 tool = panel->currTool->transform()->Position();
            const Vec3 b = btn->transform()->Position();
            // The target keeps the clamp's own x and takes y and z from the button, so the clamp
            // is moved across the panel and not in depth. A clamp at (0.5, 1, 2) and a button at
            // (0.3, 1.4, 1) give (0.5, 1.4, 1).
            Vec3 from = front_->WorldToScreenPoint(tool), to = front_->WorldToScreenPoint(Vec3(tool.x, b.y, b.z));
            Stroke(panel, "steer");
            Drag({from.x, from.y}, {to.x, to.y}, 20);
        }
        if (panel->currState != S::pullOut) {
            Fatal(fmt::format("{}: the clamp did not grip button {} clamp at {} button at {},{}", panel->Name(), i,
                              At(panel->currTool->transform()->Position()), btn->transform()->Position().y,
                              btn->transform()->Position().z));
            return;
        }
        const Vec3 at = front_->WorldToScreenPoint(btn->transform()->Position());
        Stroke(panel, "pull");
        HoldUntil({at.x, at.y}, [&] { return panel->currState == S::move; });
        if (panel->currState != S::move) {
            Fatal(fmt::format("{}: button {} did not come out", panel->Name(), i));
            return;
        }
        // The button has moved since it was gripped, so its screen point is taken anew for the
        // carry.
        const Vec3 now = front_->WorldToScreenPoint(btn->transform()->Position());
        Stroke(panel, "carry");
        frames_.Drag({now.x, now.y}, BinPoint(), 25);
        frames_.StepFrames(10);
        if (panel->currState == S::move) {
            Fatal(fmt::format("{}: button {} missed the bin", panel->Name(), i));
            return;
        }
    }
    if (Halted()) return;
    frames_.StepFrames(20);
    // Runs over a copy, so the panel may change its own list while the buttons go in.
    for (int i : std::vector<int>(panel->currEmptyBtnIndexList)) {
        const Vec3 from = front_->WorldToScreenPoint(panel->goodBtns[static_cast<size_t>(i)]->transform()->Position());
        const Vec3 to = front_->WorldToScreenPoint(panel->ButtonHome(i));
        Stroke(panel, "fit");
        frames_.Drag({from.x, from.y}, {to.x, to.y}, 25);
    }
    if (!panel->IsFinish()) Fail(panel->Name() + ": the new buttons are not all in");
}

// Makes one gesture for the film's present state, and the play loop calls again for the next. The
// old film is dragged toward higher screen y, the new one toward lower y, and bubbles are rubbed
// out one by one. In other states a few frames pass.
void PartPlayer::WorkFilm(Film* film) {
    Begin("work the film", film->Name());
    using State = Film::state;
    const Vec2 size = frames_.ScreenSize();
    // The stroke is 40 pixels longer than the film's full travel and is centred on the screen. On
    // a 1280-pixel-tall screen with a travel of 300, it runs between y 470 and y 810.
    const float reach = film->DragMaxOffset() + 40;
    if (film->currState == State::bad) {
        const Vec2 from(size.x * 0.5f, size.y * 0.5f - reach * 0.5f);
        Drag(from, from + Vec2(0, reach), 30);
        // Waits for the transition to end. If the drag did not start one, this returns at once and
        // the film is still bad on the next call.
        WaitFor([&] { return film->currState != State::trans; });
    } else if (film->currState == State::good) {
        const Vec2 from(size.x * 0.5f, size.y * 0.5f + reach * 0.5f);
        Drag(from, from - Vec2(0, reach), 30);
    } else if (film->currState == State::bubbles) {
        engine::Input& input = frames_.GetInput();
        for (auto& b : film->bubbles) {
            if (b.isFinish) continue;
            const Vec2 at(b.screenPos.x, b.screenPos.y);
            ExpectOnTheGame(at);
            input.QueuePointerDown(at);
            frames_.StepFrames(1);
            // Rubbed back and forth over it: a finger that rests rubs nothing.
            for (int i = 0; i < 200 && !b.isFinish && !frames_.Stopped(); ++i) {
                // Odd and even frames lie 4 pixels to either side, so each frame moves the finger
                // by 8.
                input.QueuePointerMove(at + Vec2(i % 2 ? 4.0f : -4.0f, 0));
                frames_.StepFrames(1);
            }
            input.QueuePointerUp(at);
            frames_.StepFrames(1);
            if (!b.isFinish) {
                Fatal(film->Name() + ": a bubble stays under the film");
                return;
            }
        }
    } else {
        frames_.StepFrames(5);
    }
}

// Finds a screen point where a ray from the camera meets one of the sticker's colliders before
// anything else. The output is written only on success.
bool PartPlayer::StickerSpot(Sticker* sticker, Vec2& at) const {
    for (auto& c : sticker->colliders) {
        engine::Collider* col = c.Get();
        if (!col) continue;
        const engine::Bounds b = col->WorldBounds();
        // Halfway up either side first, then anywhere on a grid.
        std::vector<Vec2> fractions{{0.12f, 0.5f}, {0.88f, 0.5f}};
        // The grid has 7 by 11 inner points, from 1/8 to 7/8 and from 1/12 to 11/12, so the edges
        // of the bounds are left out.
        for (int j = 1; j < 12; ++j)
            for (int i = 1; i < 8; ++i) fractions.emplace_back(i / 8.0f, j / 12.0f);
        for (const Vec2& f : fractions) {
            const Vec3 lo = b.Min(), hi = b.Max();
            // The fractions spread over x and z at the top of the world bounds. That point may
            // float above a curved surface; the raycast decides whether the collider really lies
            // under it.
            const Vec3 w(lo.x + (hi.x - lo.x) * f.x, hi.y, lo.z + (hi.z - lo.z) * f.y);
            const Vec2 s = ScreenOf(w);
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(camera_->ScreenPointToRay(Vec3(s, 0)), hit) && hit.collider == col) {
                at = s;
                return true;
            }
        }
    }
    return false;
}

void PartPlayer::StickAndNext(Sticker* sticker) {
    Begin("stick the sticker", sticker->Name());
    auto* hud = dynamic_cast<GameUI*>(BenchScreens::CurrentHud());
    if (!hud) {
        Fatal("no HUD serves the sticker");
        return;
    }
    if (!WaitFor([&] { return hud->currSticker == sticker && !hud->stopOperation; })) {
        Fatal("no sticker face");
        return;
    }
    Vec2 spot;
    if (!StickerSpot(sticker, spot)) {
        Fatal(sticker->Name() + ": no open surface on the screen");
        return;
    }
    // Compared with the count before the drag, so stickers placed earlier do not pass for this
    // one.
    const int before = sticker->Stamps();
    // The picture is picked up on the HUD, so this drag starts on the interface.
    frames_.Drag(RectCentre(hud->stickerItem.Get()), spot, 30);
    if (sticker->Stamps() != before + 1) Fail(sticker->Name() + ": the sticker did not stick");
    frames_.StepFrames(2);
    frames_.Tap(RectCentre(hud->stickUINextBtn->gameObject()));
    // The result is not used: a sticker that is still listening is simply picked up again by the
    // play loop.
    WaitFor([&] { return sticker->IsFinish(); }, 60);
}

// Runs the tool over the rust in rows of alternating direction, all in one touch. With upTo below
// 1 it stops as soon as that share is cleared, and success is measured by that share; otherwise
// the part itself must report that it is finished.
void PartPlayer::Grind(RemoveRust* rust, float upTo) {
    Begin("grind the rust", rust->Name());
    if (!WaitFor([&] { return rust->isStartSuccess && rust->currTool; })) {
        Fatal(rust->Name() + " has no rust remover");
        return;
    }
    frames_.StepFrames(25);  // the tool pops in
    engine::Input& input = frames_.GetInput();
    const Vec2 grab = frames_.ScreenSize() * 0.5f;
    ExpectOnTheGame(grab);
    input.QueuePointerDown(grab);
    frames_.StepFrames(1);
    // The rust layer's corners on the screen, walked in rows a stamp apart.
    auto* layer = rust->mRenderer.Get();
    // Read while the finger rests at the grab point, as the pair gives the fixed offset between
    // finger and tool used for every later move.
    const Vec3 tool = front_->WorldToScreenPoint(rust->currTool->transform()->Position());
    const auto* bounds = layer->gameObject()->GetComponent<engine::Collider>();
    const engine::Bounds b = bounds->WorldBounds();
    const Vec2 lo = ScreenOf(b.Min()), hi = ScreenOf(b.Max());
    // Projection may swap which corner is smaller on the screen, so minimum and maximum are sorted
    // again for each axis.
    const Vec2 mn(std::min(lo.x, hi.x), std::min(lo.y, hi.y)), mx(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    Vec2 finger = grab;
    // Fourteen steps give fifteen rows, so the first and the last run along the edges.
    const float step = (mx.y - mn.y) / 14.0f;
    auto done = [&] { return rust->isFinished || rust->GetTransparentPercent() >= upTo || frames_.Stopped(); };
    for (int row = 0; row <= 14 && !done(); ++row) {
        const float y = mn.y + step * static_cast<float>(row);
        for (int k = 0; k <= 30 && !done(); ++k) {
            const float t = static_cast<float>(k) / 30.0f;
            // Even rows go from left to right and odd rows back, so the tool never jumps across
            // the part between two rows.
            const float x = (row % 2 == 0) ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t;
            finger = grab + (Vec2(x, y) - Vec2(tool.x, tool.y));
            input.QueuePointerMove(finger);
            frames_.StepFrames(1);
        }
    }
    input.QueuePointerUp(finger);
    frames_.StepFrames(1);
    if (upTo < 1.0f) {
        if (rust->GetTransparentPercent() < upTo) Fail(rust->Name() + ": the tool never reached that much rust");
        return;
    }
    if (!rust->isFinished)
        Fail(fmt::format("{}: rust is left ({} %)", rust->Name(), rust->GetTransparentPercent() * 100));
}

void PartPlayer::BendBack(RepairShape* shape) {
    Begin("bend the dent back", shape->Name());
    if (!WaitFor([&] { return shape->isStartSuccess; })) {
        Fatal(shape->Name() + " never started");
        return;
    }
    const Vec2 at = frames_.ScreenSize() * 0.5f;
    // Down the screen bends toward the right shape (upDownSign -1).
    const float dy = (RepairShape::kRightShape - shape->lastShapePara) * shape->MoveOffset() / -shape->upDownSign;
    Drag(at, at - Vec2(0, dy), 20);
    if (!shape->isFinished) Fail(fmt::format("{} is still dented at {}", shape->Name(), shape->shapePara));
}

// Covers the bounds of the part's first collider once, row by row, in a single touch; callers
// repeat it for more passes. There must be at least one collider. The caller's done() is asked
// before each move, so the sweep ends as soon as the part is complete.
void PartPlayer::Sweep(PolishingPaint* part, float step, const std::function<bool()>& done) {
    engine::Input& input = frames_.GetInput();
    const Vec2 grab = frames_.ScreenSize() * 0.5f;
    input.QueuePointerDown(grab);
    frames_.StepFrames(1);
    // The tool is looked up only after the press has run for a frame. If it is missing, the finger
    // is lifted before the failure is reported.
    if (!part->currTool.Get()) {
        input.QueuePointerUp(grab);
        frames_.StepFrames(1);
        Fatal(part->Name() + " has no tool");
        return;
    }
    const Vec3 tool3 = front_->WorldToScreenPoint(part->currTool->transform()->Position());
    const Vec2 tool(tool3.x, tool3.y);
    const engine::Bounds b = part->itemColliderArr.front()->WorldBounds();
    const Vec2 lo = ScreenOf(b.Min()), hi = ScreenOf(b.Max());
    const Vec2 mn(std::min(lo.x, hi.x), std::min(lo.y, hi.y)), mx(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    Vec2 finger = grab;
    // The row spacing is given for a 1280-pixel-tall screen: the brush is a size on the part, so on a
    // smaller screen rows a fixed number of pixels apart would leave unpolished bands between them.
    step *= frames_.ScreenSize().y / 1280.0f;
    const int rows = static_cast<int>((mx.y - mn.y) / step) + 1;
    for (int row = 0; row <= rows && !done() && !frames_.Stopped(); ++row) {
        // The count is rounded up, so the last row may pass the edge and is held to it. A height
        // of 100 with a step of 55 gives rows at 0, 55 and 100.
        const float y = std::min(mn.y + step * static_cast<float>(row), mx.y);
        for (int k = 0; k <= 24 && !done(); ++k) {
            const float t = static_cast<float>(k) / 24.0f;
            const float x = (row % 2 == 0) ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t;
            finger = grab + (Vec2(x, y) - tool);
            input.QueuePointerMove(finger);
            frames_.StepFrames(1);
        }
    }
    input.QueuePointerUp(finger);
    frames_.StepFrames(1);
}

void PartPlayer::Polish(PolishingPaint* p) {
    Begin("polish", p->Name());
    auto* hud = dynamic_cast<GameUI*>(BenchScreens::CurrentHud());
    if (!WaitFor([&] { return p->isStartSuccess && p->currTool; })) {
        Fatal(p->Name() + " has no polisher");
        return;
    }
    frames_.StepFrames(25);  // the polisher pops in
    if (toolReady) toolReady(p);
    // Up to four passes, since one may leave spots. A sweep that found no tool sets failed_, which
    // ends the loop.
    for (int pass = 0; pass < 4 && !p->IsFinish() && !failed_; ++pass) Sweep(p, 55, [&] { return p->IsFinish(); });
    // Short of done: the done button finishes, as a player would press it.
    if (!p->IsFinish() && hud && hud->isShowDoneBtn) {
        frames_.StepFrames(30);
        TapAt(RectCentre(hud->doneBtn->gameObject()));
    }
    if (!p->IsFinish()) Fail(fmt::format("{} is polished to {} %", p->Name(), p->Coverage() * 100));
}

// Picks a colour on the HUD, which puts the part into its paint state, then sprays it in sweeps
// and presses the done button if the HUD shows it before the part is complete.
void PartPlayer::Paint(PolishingPaint* p, int colour) {
    Begin("paint", p->Name());
    auto* hud = dynamic_cast<GameUI*>(BenchScreens::CurrentHud());
    if (!hud) {
        Fatal("no HUD offers the colours");
        return;
    }
    if (!WaitFor([&] { return p->isStartSuccess; })) {
        Fatal(p->Name() + " never started");
        return;
    }
    // The colour row must be visible and the HUD must accept input again, or the tap would be
    // lost.
    if (!WaitFor([&] { return hud->chooseColorItem->ActiveSelf() && !hud->stopOperation; })) {
        Fatal("the colours never came up");
        return;
    }
    frames_.StepFrames(10);
    if (hud->colorItemArr.empty()) {
        Fatal("the HUD has no colours");
        return;
    }
    // An index out of range takes the nearest colour: with six colours, 9 becomes 5 and -1 becomes
    // 0. The empty list has to be ruled out first, because clamp needs an upper limit no lower
    // than 0.
    colour = std::clamp(colour, 0, static_cast<int>(hud->colorItemArr.size()) - 1);
    TapAt(RectCentre(hud->colorItemArr[static_cast<size_t>(colour)].buttonListener->gameObject()));
    if (p->currState != PolishingPaint::state::paint) {
        Fatal("the colour tap did not reach the part");
        return;
    }
    frames_.StepFrames(25);  // the spray gun pops in
    if (toolReady) toolReady(p);
    bool finishing = false;
    auto done = [&] { return finishing || p->currState != PolishingPaint::state::paint; };
    // The rows lie farther apart than for polishing, 75 against 55.
    for (int pass = 0; pass < 4 && !done() && !failed_; ++pass) Sweep(p, 75, done);
    if (!done() && hud->isShowDoneBtn) {
        frames_.StepFrames(30);
        TapAt(RectCentre(hud->doneBtn->gameObject()));
    }
    finishing = true;
    if (!WaitFor([&] { return p->IsFinish(); }, 60))
        Fail(fmt::format("{} is painted to {} %", p->Name(), p->Coverage() * 100));
}

// Makes the gesture that fits the part's class. Parts with several stages get only the one their
// current state asks for, and come back through the play loop for the next. Waits after a gesture
// let the part reach its opened or finished state before another part is chosen.
void PartPlayer::Work(ItemBase* active) {
    if (auto* s = dynamic_cast<Screw*>(active)) {
        TurnScrew(s);
    } else if (auto* cap = dynamic_cast<DragMoveCap*>(active)) {
        if (cap->currState == DragMoveCap::state::dragAway) {
            const Vec3 away = -cap->realMoveDir * 0.4f;  // against the axis: the way a guided cap goes
            DragCapOff(cap, away);
            WaitFor([&] { return cap->IsOpened(); });
        } else if (cap->currState == DragMoveCap::state::dragBack) {
            DragCapHome(cap);
        } else {
            frames_.StepFrames(5);
        }
    } else if (auto* dust = dynamic_cast<ClearDust*>(active)) {
        Brush(dust);
        WaitFor([&] { return dust->IsFinish(); });
    } else if (auto* plate = dynamic_cast<GussetPlate*>(active)) {
        if (plate->currState == GussetPlate::state::NotRemove) {
            Begin("lift the plate", plate->Name());
            HoldUntil(ScreenOf(plate->transform()->Position()),
                      [&] { return plate->currState != GussetPlate::state::NotRemove; });
            WaitFor([&] { return plate->IsOpened(); });
        } else if (plate->isPart02) {
            Begin("fit the plate", plate->Name());
            frames_.StepFrames(30);  // the new plate settles on the shelf
            Drag(ScreenOf(plate->transform()->Position()), ScreenOf(plate->HomePosition()), 30);
        }
    } else if (auto* wires = dynamic_cast<Connection*>(active)) {
        SolveWires(wires);
    } else if (dynamic_cast<DragDisplaceItem*>(active) || dynamic_cast<RotateDragDisplaceItem*>(active) ||
               dynamic_cast<PressDragDisplaceItem*>(active)) {
        Replace(active);
    } else if (auto* panel = dynamic_cast<Button*>(active)) {
        ReplaceButtons(panel);
    } else if (auto* film = dynamic_cast<Film*>(active)) {
        WorkFilm(film);
    } else if (auto* sticker = dynamic_cast<Sticker*>(active)) {
        StickAndNext(sticker);
    } else if (auto* rust = dynamic_cast<RemoveRust*>(active)) {
        Grind(rust);
        WaitFor([&] { return rust->IsFinish(); });
    } else if (auto* shape = dynamic_cast<RepairShape*>(active)) {
        BendBack(shape);
        WaitFor([&] { return shape->IsFinish(); });
    } else if (auto* paint = dynamic_cast<PolishingPaint*>(active)) {
        if (paint->IsPolishing())
            Polish(paint);
        else
            Paint(paint, paintColour);
    } else {
        // The frame and display-only pieces never take touches: wait for the next part.
        Begin("wait", active->Name());
        frames_.StepFrames(5);
    }
}

// A part counts when it is both subscribed to input and fully started. If several do, the last one
// found wins; with none the result is null.
ItemBase* PartPlayer::Listening() const {
    ItemBase* active = nullptr;
    for (auto* item : group_->gameObject()->GetComponentsInChildren<ItemBase>(true))
        if (item->IsSubscribed() && item->isStartSuccess) active = item;
    return active;
}

bool PartPlayer::WorkOnce() {
    ItemBase* active = Listening();
    if (!active) return false;
    // Noted before the work, so the list also shows a part whose gesture fails.
    worked_.push_back(active->Name());
    Work(active);
    return true;
}

// The limit counts from the present frame: 20000 at frame 5000 ends at 25000. It is tested only
// between gestures, so one already begun may run past it. The result is the group's success flag,
// and can be true even though plain failures were reported on the way.
bool PartPlayer::PlayToSuccess(long maxFrames) {
    const long until = frames_.FramesRun() + maxFrames;
    while (!group_->isSuccess && frames_.FramesRun() < until && !Halted() && !frames_.Stopped()) {
        if (beforeGesture) beforeGesture();
        // With no part listening, the game gets five frames to bring up the next one.
        if (!WorkOnce()) frames_.StepFrames(5);
    }
    return group_->isSuccess;
}

}  // namespace game
