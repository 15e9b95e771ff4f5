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
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/RemoveRust.h"
#include "game/mechanics/RepairShape.h"
#include "game/mechanics/RotateDragDisplaceItem.h"
#include "game/appliance/BenchScreens.h"
#include "game/mechanics/Screw.h"
#include "game/tools/ToolBase.h"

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

void AppliancePlayer::Grind(game::RemoveRust* rust) {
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
    for (int row = 0; row <= 14 && !rust->isFinished; ++row) {
        const float y = mn.y + step * static_cast<float>(row);
        for (int k = 0; k <= 30 && !rust->isFinished; ++k) {
            const float t = static_cast<float>(k) / 30.0f;
            const float x = (row % 2 == 0) ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t;
            finger = grab + (Vec2(x, y) - Vec2(tool.x, tool.y));
            input.QueuePointerMove(finger);
            app_.StepFrames(1);
        }
    }
    input.QueuePointerUp(finger);
    app_.StepFrames(1);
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

void AppliancePlayer::Replace(game::RotateDragDisplaceItem* part) {
    using S = game::RotateDragDisplaceItem::state;
    if (part->currState == S::rotate || part->currState == S::bad) {
        const Vec2 at = ScreenOf(part->badItem->transform()->Position());
        ExpectOnTheGame(at);
        engine::Input& input = app_.GetInput();
        input.QueuePointerDown(at);
        app_.StepFrames(1);
        for (int i = 0; i < 400 && part->currState == S::rotate; ++i) {
            input.QueuePointerMove(at);
            app_.StepFrames(1);
        }
        game::LevelHud* hud = game::BenchScreens::CurrentHud();
        ASSERT_NE(hud, nullptr);
        const Vec3 bin = hud->GetTrashScreenPos();
        for (int i = 1; i <= 20 && part->currState == S::bad; ++i) {
            input.QueuePointerMove(at + (Vec2(bin.x, bin.y) - at) * (static_cast<float>(i) / 20.0f));
            app_.StepFrames(1);
        }
        input.QueuePointerUp(Vec2(bin.x, bin.y));
        app_.StepFrames(1);
        ASSERT_EQ(part->currState, S::empty) << part->Name() << ": the broken one did not go into the bin";
        app_.StepFrames(30);
    }
    if (part->currState == S::empty) {
        Drag(ScreenOf(part->goodItem->transform()->Position()), ScreenOf(part->TargetPosition()), 30);
        EXPECT_EQ(part->currState, S::good) << part->Name() << ": the new one did not go in";
    }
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
    } else if (auto* rust = dynamic_cast<game::RemoveRust*>(active)) {
        Grind(rust);
        WaitFor([&] { return rust->IsFinish(); });
    } else if (auto* shape = dynamic_cast<game::RepairShape*>(active)) {
        BendBack(shape);
        WaitFor([&] { return shape->IsFinish(); });
    } else if (auto* turned = dynamic_cast<game::RotateDragDisplaceItem*>(active)) {
        Replace(turned);
        WaitFor([&] { return turned->IsFinish(); });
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
