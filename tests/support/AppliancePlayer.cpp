#include "tests/support/AppliancePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/appliance/Group.h"
#include "game/appliance/ItemBase.h"
#include "game/appliance/BenchScreens.h"
#include "game/mechanics/Button.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragDisplaceItem.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/Film.h"
#include "game/mechanics/Sticker.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/PressDragDisplaceItem.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "game/mechanics/RemoveRust.h"
#include "game/mechanics/RepairShape.h"
#include "game/mechanics/Screw.h"
#include "game/tools/ToolBase.h"
#include "game/ui/GameUI.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"

namespace rbtest {

using engine::Vec2;
using engine::Vec3;

AppliancePlayer::AppliancePlayer(engine::HeadlessApp& app, engine::Camera* camera, engine::Camera* front,
                                 game::Group* group)
    : app_(app), camera_(camera), front_(front), group_(group) {}

Vec2 AppliancePlayer::ScreenOf(const Vec3& world) const {
    Vec3 p = camera_->WorldToScreenPoint(world);
    return {p.x, p.y};
}

bool AppliancePlayer::WaitFor(const std::function<bool()>& done, int frames) { return app_.RunUntil(done, frames); }

std::string AppliancePlayer::WorkedText() const {
    std::string seen;
    for (const std::string& w : worked_) seen += w + " ";
    return seen;
}

void AppliancePlayer::ExpectOnTheGame(Vec2 at) const {
    auto hits = app_.GetWorld().GetSystem<engine::ui::UISystem>().RaycastAll(at);
    if (hits.empty()) return;
    std::string path = hits.front()->gameObject()->Name();
    for (engine::Transform* t = hits.front()->gameObject()->transform()->Parent(); t; t = t->Parent())
        path = t->gameObject()->Name() + "/" + path;
    ADD_FAILURE() << "a touch meant for the appliance at (" << at.x << ", " << at.y << ") lands on " << path;
}

void AppliancePlayer::Drag(Vec2 from, Vec2 to, int frames) {
    ExpectOnTheGame(from);
    app_.Drag(from, to, frames);
}

void AppliancePlayer::HoldUntil(Vec2 at, const std::function<bool()>& done, int maxFrames) {
    ExpectOnTheGame(at);
    engine::Input& input = app_.GetInput();
    input.QueuePointerDown(at);
    app_.StepFrames(1);
    for (int i = 0; i < maxFrames && !done(); ++i) {
        input.QueuePointerMove(at);
        app_.StepFrames(1);
    }
    input.QueuePointerUp(at);
    app_.StepFrames(1);
}

void AppliancePlayer::TurnScrew(game::Screw* s) {
    const bool in = s->isPart02;
    // Held on the screw itself: the screen's edges belong to the HUD.
    HoldUntil(ScreenOf(s->transform()->Position()), [&] { return in ? s->IsFinish() : s->IsOpened(); });
    EXPECT_TRUE(in ? s->IsFinish() : s->IsOpened()) << s->Name() << (in ? " did not go in" : " did not come out");
}

Vec3 AppliancePlayer::CapCentre(game::DragMoveCap* cap) const {
    auto* box = cap->gameObject()->GetComponent<engine::BoxCollider>();
    return box ? cap->transform()->TransformPoint(box->center) : cap->transform()->Position();
}

void AppliancePlayer::DragCapOff(game::DragMoveCap* cap, Vec3 by) {
    const Vec3 c = CapCentre(cap);
    Drag(ScreenOf(c), ScreenOf(c + by), 20);
}

void AppliancePlayer::DragCapHome(game::DragMoveCap* cap) {
    const Vec3 grab = CapCentre(cap);
    const Vec3 home = cap->HomePosition() + (grab - cap->transform()->Position());
    Drag(ScreenOf(grab), ScreenOf(home + cap->realMoveDir * 0.02f), 20);
}

void AppliancePlayer::Brush(game::ClearDust* dust) {
    ASSERT_TRUE(WaitFor([&] { return dust->isStartSuccess && dust->currTool; })) << dust->Name() << " has no brush";
    app_.StepFrames(25);  // the brush flies in
    engine::Input& input = app_.GetInput();
    Vec2 finger = app_.ScreenSize() * 0.5f;
    ExpectOnTheGame(finger);
    input.QueuePointerDown(finger);
    app_.StepFrames(1);
    for (auto& d : dust->dustArr) {
        if (d.isFinished) continue;
        // The tool keeps its offset from the finger: move the finger so the tool lands on the patch.
        Vec3 tool = front_->WorldToScreenPoint(dust->currTool->transform()->Position());
        Vec3 patch = camera_->WorldToScreenPoint(d.dustTrans->transform()->Position());
        Vec2 to = finger + Vec2(patch.x - tool.x, patch.y - tool.y);
        for (int i = 1; i <= 10; ++i) {
            input.QueuePointerMove(finger + (to - finger) * (static_cast<float>(i) / 10.0f));
            app_.StepFrames(1);
        }
        finger = to;
        for (int i = 0; i < 200 && !d.isFinished; ++i) {
            input.QueuePointerMove(finger);
            app_.StepFrames(1);
        }
        ASSERT_TRUE(d.isFinished) << dust->Name() << ": a patch stays dusty";
    }
    input.QueuePointerUp(finger);
    app_.StepFrames(1);
}

void AppliancePlayer::SolveWires(game::Connection* c) {
    const int n = c->WireCount();
    for (int move = 0; move < 3 * n && !c->IsSolved(); ++move) {
        int free = -1;
        for (int s = 0; s <= n; ++s)
            if (c->realPosIndexRevert[static_cast<size_t>(s)] < 0) free = s;
        // The spare socket is free: move any misplaced wire there; else the wire that belongs in the free one.
        int wire = free;
        if (free == n)
            for (int i = 0; i < n; ++i)
                if (c->realPosIndex[static_cast<size_t>(i)] != i) wire = i;
        ASSERT_GE(free, 0) << c->Name() << ": no free socket";
        ASSERT_LT(wire, n) << c->Name() << ": no wire to move";
        const Vec3 from = c->lineHeadArr[static_cast<size_t>(wire)]->transform()->Position();
        const Vec3 to = c->targetHeadPosArr[static_cast<size_t>(free)];
        Drag(ScreenOf(from), ScreenOf(to), 15);
    }
    EXPECT_TRUE(c->IsSolved()) << c->Name() << ": the wires are still crossed";
}

namespace {
// What the three replaced kinds share, for the player.
struct Displaced {
    engine::GameObject* bad = nullptr;
    engine::GameObject* good = nullptr;
    std::function<bool()> loose;   // freed and ready to be binned
    std::function<bool()> binned;  // the broken one is gone
    std::function<bool()> done;
    std::function<Vec3()> target;
};
Displaced Describe(game::ItemBase* item) {
    Displaced d;
    if (auto* p = dynamic_cast<game::DragDisplaceItem*>(item)) {
        using S = game::DragDisplaceItem::state;
        d = {p->badItem.Get(), p->goodItem.Get(), [] { return true; }, [p] { return p->currState != S::bad; },
             [p] { return p->currState == S::good; }, [p] { return p->GetOriGoodPosition(); }};
    } else if (auto* r = dynamic_cast<game::RotateDragDisplaceItem*>(item)) {
        using S = game::RotateDragDisplaceItem::state;
        d = {r->badItem.Get(), r->goodItem.Get(), [r] { return r->currState != S::rotate; },
             [r] { return r->currState == S::empty || r->currState == S::good; }, [r] { return r->currState == S::good; },
             [r] { return r->TargetPosition(); }};
    } else if (auto* q = dynamic_cast<game::PressDragDisplaceItem*>(item)) {
        using S = game::PressDragDisplaceItem::state;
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
Vec2 BinPoint() {
    game::LevelHud* hud = game::BenchScreens::CurrentHud();
    Vec3 p = hud ? hud->GetTrashScreenPos() : Vec3(0);
    return {p.x, p.y};
}
}  // namespace

void AppliancePlayer::Stroke(game::ItemBase* item, const char* name) {
    if (beforeStroke) beforeStroke(item, name);
}

void AppliancePlayer::Replace(game::ItemBase* part) {
    Displaced d = Describe(part);
    ASSERT_TRUE(d.bad && d.good) << part->Name() << " is not a replaced part";
    if (!d.loose()) {
        Stroke(part, "free");
        HoldUntil(ScreenOf(ColliderCentre(d.bad)), d.loose, 400);
        ASSERT_TRUE(d.loose()) << part->Name() << " did not come loose";
    }
    if (!d.binned()) {
        // Straight into the bin; the HUD's bin is a drop target, so no check for what lies under the end point.
        Stroke(part, "bin");
        ExpectOnTheGame(ScreenOf(ColliderCentre(d.bad)));
        app_.Drag(ScreenOf(ColliderCentre(d.bad)), BinPoint(), 25);
        app_.StepFrames(15);
        ASSERT_TRUE(d.binned()) << part->Name() << ": the broken one missed the bin";
    }
    app_.StepFrames(30);  // the new one settles on the shelf
    Stroke(part, "place");
    const Vec3 grab = ColliderCentre(d.good);
    const Vec3 offset = grab - d.good->transform()->Position();
    app_.Drag(ScreenOf(grab), ScreenOf(d.target() + offset), 30);
    const Vec3 at = d.good->transform()->Position(), want = d.target();
    EXPECT_TRUE(d.done()) << part->Name() << ": the new one did not go in; it stands at " << at.x << "," << at.y << ","
                          << at.z << ", its place is " << want.x << "," << want.y << "," << want.z;
}

void AppliancePlayer::ReplaceButtons(game::Button* panel) {
    using S = game::Button::state;
    ASSERT_TRUE(WaitFor([&] { return panel->currTool.Get() != nullptr; })) << panel->Name() << " has no clamp";
    app_.StepFrames(30);  // the clamp pops in
    while (!panel->currBtnIndexList.empty() && !::testing::Test::HasFatalFailure()) {
        const int i = panel->currBtnIndexList.front();
        engine::GameObject* btn = panel->badBtns[static_cast<size_t>(i)].Get();
        if (panel->currState == S::empty) {
            // Steer the clamp over the button: the finger goes down on the clamp and moves by the same amount.
            const Vec3 tool = panel->currTool->transform()->Position();
            const Vec3 b = btn->transform()->Position();
            Vec3 from = front_->WorldToScreenPoint(tool), to = front_->WorldToScreenPoint(Vec3(tool.x, b.y, b.z));
            Stroke(panel, "steer");
            Drag({from.x, from.y}, {to.x, to.y}, 20);
        }
        ASSERT_EQ(panel->currState, S::pullOut) << panel->Name() << ": the clamp did not grip button " << i << " clamp at "
                                                << panel->currTool->transform()->Position().x << ","
                                                << panel->currTool->transform()->Position().y << ","
                                                << panel->currTool->transform()->Position().z << " button at "
                                                << btn->transform()->Position().y << "," << btn->transform()->Position().z;
        const Vec3 at = front_->WorldToScreenPoint(btn->transform()->Position());
        Stroke(panel, "pull");
        HoldUntil({at.x, at.y}, [&] { return panel->currState == S::move; });
        ASSERT_EQ(panel->currState, S::move) << panel->Name() << ": button " << i << " did not come out";
        const Vec3 now = front_->WorldToScreenPoint(btn->transform()->Position());
        Stroke(panel, "carry");
        app_.Drag({now.x, now.y}, BinPoint(), 25);
        app_.StepFrames(10);
        ASSERT_NE(panel->currState, S::move) << panel->Name() << ": button " << i << " missed the bin";
    }
    app_.StepFrames(20);
    for (int i : std::vector<int>(panel->currEmptyBtnIndexList)) {
        const Vec3 from = front_->WorldToScreenPoint(panel->goodBtns[static_cast<size_t>(i)]->transform()->Position());
        const Vec3 to = front_->WorldToScreenPoint(panel->ButtonHome(i));
        Stroke(panel, "fit");
        app_.Drag({from.x, from.y}, {to.x, to.y}, 25);
    }
    EXPECT_TRUE(panel->IsFinish()) << panel->Name() << ": the new buttons are not all in";
}

void AppliancePlayer::WorkFilm(game::Film* film) {
    using State = game::Film::state;
    const Vec2 size = app_.ScreenSize();
    const float reach = film->DragMaxOffset() + 40;
    if (film->currState == State::bad) {
        const Vec2 from(size.x * 0.5f, size.y * 0.5f - reach * 0.5f);
        Drag(from, from + Vec2(0, reach), 30);
        WaitFor([&] { return film->currState != State::trans; });
    } else if (film->currState == State::good) {
        const Vec2 from(size.x * 0.5f, size.y * 0.5f + reach * 0.5f);
        Drag(from, from - Vec2(0, reach), 30);
    } else if (film->currState == State::bubbles) {
        engine::Input& input = app_.GetInput();
        for (auto& b : film->bubbles) {
            if (b.isFinish) continue;
            const Vec2 at(b.screenPos.x, b.screenPos.y);
            ExpectOnTheGame(at);
            input.QueuePointerDown(at);
            app_.StepFrames(1);
            // Rubbed back and forth over it: a finger that rests rubs nothing.
            for (int i = 0; i < 200 && !b.isFinish; ++i) {
                input.QueuePointerMove(at + Vec2(i % 2 ? 4.0f : -4.0f, 0));
                app_.StepFrames(1);
            }
            input.QueuePointerUp(at);
            app_.StepFrames(1);
            ASSERT_TRUE(b.isFinish) << film->Name() << ": a bubble stays under the film";
        }
    } else {
        app_.StepFrames(5);
    }
}

bool AppliancePlayer::StickerSpot(game::Sticker* sticker, Vec2& at) const {
    for (auto& c : sticker->colliders) {
        engine::Collider* col = c.Get();
        if (!col) continue;
        const engine::Bounds b = col->WorldBounds();
        // Halfway up either side first, then anywhere on a grid.
        std::vector<Vec2> fractions{{0.12f, 0.5f}, {0.88f, 0.5f}};
        for (int j = 1; j < 12; ++j)
            for (int i = 1; i < 8; ++i) fractions.emplace_back(i / 8.0f, j / 12.0f);
        for (const Vec2& f : fractions) {
            const Vec3 lo = b.Min(), hi = b.Max();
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

void AppliancePlayer::StickAndNext(game::Sticker* sticker) {
    auto* hud = dynamic_cast<game::GameUI*>(game::BenchScreens::CurrentHud());
    ASSERT_NE(hud, nullptr) << "no HUD serves the sticker";
    ASSERT_TRUE(WaitFor([&] { return hud->currSticker == sticker && !hud->stopOperation; })) << "no sticker face";
    auto centre = [](engine::GameObject* go) {
        Vec3 c[4];
        go->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        return Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    };
    Vec2 spot;
    ASSERT_TRUE(StickerSpot(sticker, spot)) << sticker->Name() << ": no open surface on the screen";
    const int before = sticker->Stamps();
    // The picture is picked up on the HUD, so this drag starts on the interface.
    app_.Drag(centre(hud->stickerItem.Get()), spot, 30);
    EXPECT_EQ(sticker->Stamps(), before + 1) << sticker->Name() << ": the sticker did not stick";
    app_.StepFrames(2);
    app_.Tap(centre(hud->stickUINextBtn->gameObject()));
    WaitFor([&] { return sticker->IsFinish(); }, 60);
}


void AppliancePlayer::Grind(game::RemoveRust* rust, float upTo) {
    ASSERT_TRUE(WaitFor([&] { return rust->isStartSuccess && rust->currTool; })) << rust->Name() << " has no rust remover";
    app_.StepFrames(25);  // the tool pops in
    engine::Input& input = app_.GetInput();
    const Vec2 grab = app_.ScreenSize() * 0.5f;
    ExpectOnTheGame(grab);
    input.QueuePointerDown(grab);
    app_.StepFrames(1);
    // The rust layer's corners on the screen, walked in rows a stamp apart.
    auto* layer = rust->mRenderer.Get();
    const Vec3 tool = front_->WorldToScreenPoint(rust->currTool->transform()->Position());
    const auto* bounds = layer->gameObject()->GetComponent<engine::Collider>();
    const engine::Bounds b = bounds->WorldBounds();
    const Vec2 lo = ScreenOf(b.Min()), hi = ScreenOf(b.Max());
    const Vec2 mn(std::min(lo.x, hi.x), std::min(lo.y, hi.y)), mx(std::max(lo.x, hi.x), std::max(lo.y, hi.y));
    Vec2 finger = grab;
    const float step = (mx.y - mn.y) / 14.0f;
    auto done = [&] { return rust->isFinished || rust->GetTransparentPercent() >= upTo; };
    for (int row = 0; row <= 14 && !done(); ++row) {
        const float y = mn.y + step * static_cast<float>(row);
        for (int k = 0; k <= 30 && !done(); ++k) {
            const float t = static_cast<float>(k) / 30.0f;
            const float x = (row % 2 == 0) ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t;
            finger = grab + (Vec2(x, y) - Vec2(tool.x, tool.y));
            input.QueuePointerMove(finger);
            app_.StepFrames(1);
        }
    }
    input.QueuePointerUp(finger);
    app_.StepFrames(1);
    if (upTo < 1.0f) {
        EXPECT_GE(rust->GetTransparentPercent(), upTo) << rust->Name() << ": the tool never reached that much rust";
        return;
    }
    EXPECT_TRUE(rust->isFinished) << rust->Name() << ": rust is left (" << rust->GetTransparentPercent() * 100 << " %)";
}

void AppliancePlayer::BendBack(game::RepairShape* shape) {
    ASSERT_TRUE(WaitFor([&] { return shape->isStartSuccess; }));
    const Vec2 at = app_.ScreenSize() * 0.5f;
    // Down the screen bends toward the right shape (upDownSign -1).
    const float dy = (game::RepairShape::kRightShape - shape->lastShapePara) * shape->MoveOffset() / -shape->upDownSign;
    Drag(at, at - Vec2(0, dy), 20);
    EXPECT_TRUE(shape->isFinished) << shape->Name() << " is still dented at " << shape->shapePara;
}

void AppliancePlayer::Work(game::ItemBase* active) {
    if (auto* s = dynamic_cast<game::Screw*>(active)) {
        TurnScrew(s);
    } else if (auto* cap = dynamic_cast<game::DragMoveCap*>(active)) {
        if (cap->currState == game::DragMoveCap::state::dragAway) {
            const Vec3 away = -cap->realMoveDir * 0.4f;  // against the axis: the way a guided cap goes
            DragCapOff(cap, away);
            WaitFor([&] { return cap->IsOpened(); });
        } else if (cap->currState == game::DragMoveCap::state::dragBack) {
            DragCapHome(cap);
        } else {
            app_.StepFrames(5);
        }
    } else if (auto* dust = dynamic_cast<game::ClearDust*>(active)) {
        Brush(dust);
        WaitFor([&] { return dust->IsFinish(); });
    } else if (auto* plate = dynamic_cast<game::GussetPlate*>(active)) {
        if (plate->currState == game::GussetPlate::state::NotRemove) {
            HoldUntil(ScreenOf(plate->transform()->Position()),
                      [&] { return plate->currState != game::GussetPlate::state::NotRemove; });
            WaitFor([&] { return plate->IsOpened(); });
        } else if (plate->isPart02) {
            app_.StepFrames(30);  // the new plate settles on the shelf
            Drag(ScreenOf(plate->transform()->Position()), ScreenOf(plate->HomePosition()), 30);
        }
    } else if (auto* wires = dynamic_cast<game::Connection*>(active)) {
        SolveWires(wires);
    } else if (dynamic_cast<game::DragDisplaceItem*>(active) || dynamic_cast<game::RotateDragDisplaceItem*>(active) ||
               dynamic_cast<game::PressDragDisplaceItem*>(active)) {
        Replace(active);
    } else if (auto* panel = dynamic_cast<game::Button*>(active)) {
        ReplaceButtons(panel);
    } else if (auto* film = dynamic_cast<game::Film*>(active)) {
        WorkFilm(film);
    } else if (auto* sticker = dynamic_cast<game::Sticker*>(active)) {
        StickAndNext(sticker);
    } else if (auto* rust = dynamic_cast<game::RemoveRust*>(active)) {
        Grind(rust);
        WaitFor([&] { return rust->IsFinish(); });
    } else if (auto* shape = dynamic_cast<game::RepairShape*>(active)) {
        BendBack(shape);
        WaitFor([&] { return shape->IsFinish(); });
    } else {
        app_.StepFrames(5);
    }
}

game::ItemBase* AppliancePlayer::Listening() const {
    game::ItemBase* active = nullptr;
    for (auto* item : group_->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
        if (item->IsSubscribed() && item->isStartSuccess) active = item;
    return active;
}

bool AppliancePlayer::WorkOnce() {
    game::ItemBase* active = Listening();
    if (!active) return false;
    worked_.push_back(active->Name());
    Work(active);
    return true;
}

bool AppliancePlayer::PlayToSuccess(long maxFrames) {
    const long until = app_.FramesRun() + maxFrames;
    while (!group_->isSuccess && app_.FramesRun() < until && !::testing::Test::HasFatalFailure())
        if (!WorkOnce()) app_.StepFrames(5);
    return group_->isSuccess;
}

}  // namespace rbtest
