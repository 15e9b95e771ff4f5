/*
 * Describes the running game as JSON text for a script that drives the page. PageState goes from
 * the current appliance to its listening item and turns that into a gesture with screen points,
 * while PageUi finds one interface element and tests whether a tap at its centre would land on it.
 * In a browser build a startup callback records the world, and two exported C functions pass these
 * texts out. Until that callback has run they return "null".
 */
#include "app/PageState.h"

#include <nlohmann/json.hpp>

#include "app/Modes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/appliance/Group.h"
#include "game/appliance/GroupModel.h"
#include "game/appliance/ItemBase.h"
#include "game/mechanics/ClearDust.h"
#include "game/mechanics/Connection.h"
#include "game/mechanics/DragMoveCap.h"
#include "game/mechanics/GussetPlate.h"
#include "game/mechanics/Screw.h"
#include "game/presentation/MainCamera.h"
#include "game/progress/LevelController.h"
#include "game/tools/ToolBase.h"
#include "game/ui/BaseUI.h"
#include "game/ui/CurrencyController.h"
#include "game/ui/UIManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace app {

namespace {

using engine::Vec3;
using nlohmann::json;

json Point(const Vec3& p) { return json::array({p.x, p.y}); }

json ScreenOf(engine::Camera* cam, const Vec3& world) { return Point(cam->WorldToScreenPoint(world)); }

// Null when there is no current appliance or it is not a GroupModel; PageState then reports no
// appliance and no step.
game::Group* BenchGroup() {
    auto* model = dynamic_cast<game::GroupModel*>(game::LevelController::GetCurrAppliance());
    return model ? model->GetGroup() : nullptr;
}

// If several items in the group listen at once, the last one in the order of the search wins.
game::ItemBase* Listening(game::Group* group) {
    game::ItemBase* active = nullptr;
    for (auto* item : group->gameObject()->GetComponentsInChildren<game::ItemBase>(true))
        if (item->IsSubscribed() && item->isStartSuccess) active = item;
    return active;
}

// The box centre is in the cap's local space, so the transform carries it into the world; without
// a box the cap's own position stands in.
Vec3 CapCentre(game::DragMoveCap* cap) {
    auto* box = cap->gameObject()->GetComponent<engine::BoxCollider>();
    return box ? cap->transform()->TransformPoint(box->center) : cap->transform()->Position();
}

json Drag(engine::Camera* cam, const Vec3& from, const Vec3& to) {
    return {{"gesture", "drag"}, {"from", ScreenOf(cam, from)}, {"to", ScreenOf(cam, to)}};
}

// The gesture the listening item takes, as a player would make it.
json Step(game::ItemBase* item, engine::Camera* cam) {
    json wait = {{"gesture", "wait"}};
    // The casts are tried in turn and the first that fits decides; an item of any other kind ends
    // at the final wait.
    if (auto* s = dynamic_cast<game::Screw*>(item)) {
        // With isPart02 set the screw is being put back, so done means finished; otherwise it
        // means opened.
        const bool in = s->isPart02;
        return {{"gesture", "hold"}, {"at", ScreenOf(cam, s->transform()->Position())},
                {"done", in ? s->IsFinish() : s->IsOpened()}};
    }
    if (auto* cap = dynamic_cast<game::DragMoveCap*>(item)) {
        const Vec3 c = CapCentre(cap);
        if (cap->currState == game::DragMoveCap::state::dragAway) return Drag(cam, c, c - cap->realMoveDir * 0.4f);
        if (cap->currState == game::DragMoveCap::state::dragBack) {
            // The finger holds the cap by its centre, which may lie off its origin, so the same
            // offset is added to the home position. With the origin at x 5, the centre at 6 and
            // home at 1, the target is x 2, and the drag ends 0.02 further along realMoveDir.
            const Vec3 home = cap->HomePosition() + (c - cap->transform()->Position());
            return Drag(cam, c, home + cap->realMoveDir * 0.02f);
        }
        return wait;
    }
    if (auto* dust = dynamic_cast<game::ClearDust*>(item)) {
        // The tool's point is projected by the item camera and the patches by the scene camera, so
        // the two must not be swapped. Without a tool or that camera the brush has no starting
        // point, and the answer is wait.
        engine::Camera* front = game::MainCamera::ItemCamera();
        if (!dust->currTool || !front) return wait;
        json patches = json::array();
        for (const auto& d : dust->dustArr)
            if (!d.isFinished && d.dustTrans) patches.push_back(ScreenOf(cam, d.dustTrans->transform()->Position()));
        return {{"gesture", "brush"}, {"tool", ScreenOf(front, dust->currTool->transform()->Position())},
                {"patches", patches}};
    }
    if (auto* plate = dynamic_cast<game::GussetPlate*>(item)) {
        // Tested before isPart02, so a plate in this state asks for a hold whichever part is under
        // way.
        if (plate->currState == game::GussetPlate::state::NotRemove)
            return {{"gesture", "hold"}, {"at", ScreenOf(cam, plate->transform()->Position())}, {"done", false}};
        if (plate->isPart02) return Drag(cam, plate->transform()->Position(), plate->HomePosition());
        return wait;
    }
    if (auto* c = dynamic_cast<game::Connection*>(item)) {
        // One wire into a free socket: any misplaced wire into the spare one, else the one that belongs there.
        const int n = c->WireCount();
        // There are n wires and n + 1 sockets, the last being the spare. realPosIndexRevert gives
        // the wire in a socket, negative when empty, and realPosIndex the socket of a wire. These
        // size checks guard the indexing of the three arrays below.
        if (c->IsSolved() || static_cast<int>(c->realPosIndexRevert.size()) <= n ||
            static_cast<int>(c->realPosIndex.size()) < n || static_cast<int>(c->targetHeadPosArr.size()) <= n)
            return wait;
        int free = -1;
        for (int s = 0; s <= n; ++s)
            if (c->realPosIndexRevert[static_cast<size_t>(s)] < 0) free = s;
        // Example with three wires: wire 0 sits in socket 1, wire 1 in 0 and wire 2 in 2, so the
        // spare socket 3 is free. The last misplaced wire, 1, moves to 3. That frees socket 0 for
        // wire 0, which in turn frees socket 1 for wire 1.
        int wire = free;
        if (free == n)
            for (int i = 0; i < n; ++i)
                if (c->realPosIndex[static_cast<size_t>(i)] != i) wire = i;
        // wire is still n when the spare socket is free and no wire is misplaced, so there is
        // nothing to drag.
        if (free < 0 || wire >= n || !c->lineHeadArr[static_cast<size_t>(wire)]) return wait;
        return Drag(cam, c->lineHeadArr[static_cast<size_t>(wire)]->transform()->Position(),
                    c->targetHeadPosArr[static_cast<size_t>(free)]);
    }
    return wait;
}

// The walk starts at go itself, so an object counts as within itself.
bool IsWithin(engine::GameObject* go, engine::GameObject* root) {
    for (engine::Transform* t = go->transform(); t; t = t->Parent())
        if (t->gameObject() == root) return true;
    return false;
}

}  // namespace

std::string PageState(engine::World& world) {
    json state = {{"width", world.screenWidth}, {"height", world.screenHeight}};
    game::UIManager* ui = game::UIManager::InstanceOrNull();
    game::UIType top;
    // top has no initial value and may be read only after TopType returned true, which hasTop
    // stands for.
    const bool hasTop = ui && ui->TopType(top);
    state["screen"] = hasTop ? engine::reflect::TypeOf<game::UIType>().EnumName(static_cast<int>(top)) : "";
    state["screenReady"] = hasTop && ui->TopUI() && !ui->TopUI()->IsStopOption();
    state["coins"] = game::CurrencyController::GetMoney();
    state["level"] = game::LevelController::GetCurrLevel();
    state["levelPart"] = game::LevelController::GetCurrLevelPartIndex();
    game::Group* group = BenchGroup();
    engine::Camera* cam = game::MainCamera::SceneCamera();
    state["appliance"] = group != nullptr;
    state["success"] = group && group->isSuccess;
    state["step"] = nullptr;
    if (group && cam && !group->isSuccess)
        if (game::ItemBase* item = Listening(group)) {
            json step = Step(item, cam);
            step["item"] = item->Name() + (item->isPart02 ? " back" : "");
            state["step"] = step;
        }
    return state.dump();
}

std::string PageUi(engine::World& world, const std::string& path) {
    json out = {{"found", false}, {"live", false}};
    engine::GameObject* go = world.Find(path);
    auto* rect = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
    // An object without a RectTransform is reported as not found, and the answer then has no x or
    // y.
    if (!rect) return out.dump();
    Vec3 c[4];
    rect->GetWorldCorners(c);
    // Corners 0 and 2 must be diagonal opposites for this to be the centre. The same point is
    // returned to the script and used for the raycast, so live speaks of exactly the spot to tap.
    const engine::Vec2 centre{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    out["found"] = true;
    out["x"] = centre.x;
    out["y"] = centre.y;
    bool live = go->ActiveInHierarchy();
    // Still popping in? (The canvas itself is scaled to the screen.)
    for (engine::Transform* t = go->transform(); live && t && !t->gameObject()->GetComponent<engine::ui::Canvas>();
         t = t->Parent())
        if (t->LocalScale().x < 0.99f) live = false;
    if (live) {
        auto hits = world.GetSystem<engine::ui::UISystem>().RaycastAll(centre);
        // Only the front hit counts. A hit on a child, such as a label on a button, still belongs
        // to the element, while a hit on anything else means it is covered.
        live = !hits.empty() && IsWithin(hits.front()->gameObject(), go);
    }
    out["live"] = live;
    return out.dump();
}

#ifdef __EMSCRIPTEN__
namespace {
// The world the page's frames run; set when the game starts in it, and it
// lives until the page's program ends.
engine::World* g_pageWorld = nullptr;
// Runs through RunStartups, which the window mode skips for --demo; the pointer then stays null.
const StartupRegistration kPageWorld{[](engine::World& world, const Options&) { g_pageWorld = &world; }};
}  // namespace
#endif

}  // namespace app

#ifdef __EMSCRIPTEN__
// Read by app/web/pre.js; the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_page_state() {
    // Static so that the returned pointer stays valid after the call. Each export has its own
    // string, so a call to one leaves the other's text alone.
    static std::string text;
    text = app::g_pageWorld ? app::PageState(*app::g_pageWorld) : "null";
    return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* rb_page_ui(const char* path) {
    static std::string text;
    text = app::g_pageWorld && path ? app::PageUi(*app::g_pageWorld, path) : "null";
    return text.c_str();
}
#endif
