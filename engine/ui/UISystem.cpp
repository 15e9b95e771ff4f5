/*
 * Gathers the canvases' graphics in drawing order and uses that one walk for both hit tests and
 * the draw list, so what lies on top is also what is hit first. Hit tests read the order
 * backwards; BuildDrawList reads it forwards and merges neighbours into batches. A press runs
 * PointerDown, any number of PointerMove calls, then PointerUp; they share event_, down_ and the
 * two Refs that remember who took the press and the drag. Both ends of a press lay the canvases
 * out before testing hits, and LateUpdate lays them out as well.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {
// The search starts at the parent, so a canvas does not find itself. A nested canvas is reached by
// the walk through its outer canvas; listing it as well would collect its graphics twice.
bool IsNested(const Canvas* c) {
    const Transform* p = c->transform()->Parent();
    return p && p->gameObject()->GetComponentInParent<Canvas>() != nullptr;
}

// The visible graphics in drawing order, each with its group alpha, worked out
// on the way down (one look at each object's components) instead of a walk up
// to the root for every graphic.
struct Collected {
    Graphic* graphic;
    float alpha;
};
// Walks depth first, an object before its children and siblings in order, so a later entry in out
// lies over an earlier one. An inactive object ends the walk for its whole subtree.
void CollectGraphics(Transform* t, float parentAlpha, std::vector<Collected>& out) {
    GameObject* go = t->gameObject();
    if (!go->ActiveInHierarchy()) return;
    float own = 1.0f;
    bool ignoreParents = false;
    size_t first = out.size();
    for (auto& c : go->Components()) {
        Component* comp = c.get();
        if (auto* g = dynamic_cast<Graphic*>(comp)) {
            // The alpha is only a placeholder here: a CanvasGroup may come after the graphic in
            // the component list, so the value is filled in once all components have been seen.
            if (g->Enabled() && !g->IsDestroyPending()) out.push_back({g, 0.0f});
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp); group && group->Enabled() && !ignoreParents) {
            own *= group->alpha;
            ignoreParents = group->ignoreParentGroups;
        }
    }
    // With a parent alpha of 0.5 and an own group of 0.8 the result is 0.4; if that group ignores
    // its parents it stays 0.8. The children inherit whichever value comes out.
    const float alpha = ignoreParents ? own : own * parentAlpha;
    for (size_t i = first; i < out.size(); ++i) out[i].alpha = alpha;
    for (Transform* c : t->Children()) CollectGraphics(c, alpha, out);
}

// The object itself or its nearest ancestor with an active handler of type I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    // An object whose handlers are all inactive does not stop the search; it goes on to the
    // parent. A null go gives null.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->Parent()) {
        GameObject* o = t->gameObject();
        for (auto& c : o->Components())
            if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled() && !c->IsDestroyPending()) return o;
    }
    return nullptr;
}

template <class I, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    // The targets are collected as Refs before the first call, because a handler may change the
    // component list that would otherwise be walked, and a destroyed component then reads as null.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->Components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    // Handlers may deactivate or destroy things; each is checked right before its call.
    for (auto& r : targets)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled() && !c->IsDestroyPending()) f(*dynamic_cast<I*>(c));
}
}  // namespace

void UISystem::Register(Canvas* c) {
    // A second registration changes nothing, so the canvas keeps its number and its place among
    // canvases of equal sortingOrder.
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    c->registration_ = nextRegistration_++;
    canvases_.push_back(c);
}

void UISystem::Unregister(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->IsActiveAndEnabled() && !IsNested(c)) out.push_back(c);
    // Lower sortingOrder comes first and ties go by registration: canvases registered as A, B, C
    // with orders 0, 5, 0 come out as A, C, B, with B on top.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->RegistrationOrder() < b->RegistrationOrder();
    });
    return out;
}

void UISystem::Layout() {
    for (Canvas* c : SortedCanvases()) c->Layout(world_.screenWidth, world_.screenHeight);
}

std::vector<Graphic*> UISystem::RaycastAll(const Vec2& screen) {
    std::vector<Graphic*> hits;
    auto canvases = SortedCanvases();
    std::vector<Collected> graphics;
    // Both loops run backwards, canvases and graphics alike, which puts the topmost hit at the
    // front of the result.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        graphics.clear();
        // The starting alpha does not matter here: hit tests never read the collected alpha, so a
        // fully transparent graphic can still take a hit.
        CollectGraphics((*it)->transform(), 1.0f, graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic* gr = g->graphic;
            if (!gr->raycastTarget || !GroupsBlockRaycasts(gr->gameObject())) continue;
            RectTransform* rt = gr->rectTransform();
            if (!rt) continue;
            Vec2 local = rt->WorldToLocal(Vec3(screen, 0.0f));
            // A NaN coordinate compares false with everything, so it is dropped before Raycast can
            // draw a conclusion from it.
            if (std::isnan(local.x) || std::isnan(local.y)) continue;
            if (gr->Raycast(local)) hits.push_back(gr);
        }
    }
    return hits;
}

void UISystem::PointerDown(const Vec2& screen) {
    if (down_) return;  // one pointer: a second press before the release is ignored
    // Hits are tested against the rectangles, so these must match the current screen size and
    // content before the raycast.
    Layout();
    auto hits = RaycastAll(screen);
    GameObject* current = hits.empty() ? nullptr : hits.front()->gameObject();
    event_ = PointerEventData{};
    event_.position = event_.pressPosition = screen;
    event_.current = current;
    down_ = true;
    GameObject* pressed = FindHandler<IPointerDownHandler>(current);
    GameObject* dragger = FindHandler<IDragHandler>(current);
    // The press belongs to the nearest down handler, or to the nearest click handler when there is
    // none. In the second case pressed stays null, so no OnPointerDown is sent, but PointerUp can
    // still find its click target.
    pressedRef_ = pressed ? pressed : FindHandler<IPointerClickHandler>(current);
    dragRef_ = dragger;
    event_.pressed = pressedRef_.Get();
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(event_); });
}

void UISystem::PointerMove(const Vec2& screen) {
    if (!down_) return;
    event_.delta = screen - event_.position;
    event_.position = screen;
    // A move that goes nowhere sends no drag and does not set dragging. Any other distance does,
    // as there is no threshold.
    if (event_.delta == Vec2(0.0f)) return;
    event_.dragging = true;
    event_.pressed = pressedRef_.Get();
    Execute<IDragHandler>(dragRef_.Get(), [&](IDragHandler& h) { h.OnDrag(event_); });
}

void UISystem::PointerUp(const Vec2& screen) {
    if (!down_) return;
    Layout();
    event_.delta = screen - event_.position;
    event_.position = screen;
    auto hits = RaycastAll(screen);
    GameObject* current = hits.empty() ? nullptr : hits.front()->gameObject();
    event_.current = current;
    GameObject* pressed = pressedRef_.Get();
    event_.pressed = pressed;
    // Cleared before the handlers run, so IsPointerDown is already false inside OnPointerUp and
    // OnPointerClick.
    down_ = false;
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(event_); });
    // A click needs the release over the same element that took the press.
    GameObject* clickNow = FindHandler<IPointerClickHandler>(current);
    // The Ref is read again because OnPointerUp may have destroyed the object, which the plain
    // pointer would not show.
    if (pressed && clickNow == pressed && pressedRef_.Get())
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(event_); });
    pressedRef_ = nullptr;
    dragRef_ = nullptr;
    event_.dragging = false;
}

void UISystem::BackKey() {
    backFrame_ = world_.time.frameCount;
    // Works on a copy, since a listener may add or remove listeners while it runs; such changes
    // count from the next press of the key.
    auto listeners = backListeners_;
    for (auto& l : listeners) l.fn();
}

int UISystem::AddBackListener(std::function<void()> fn) {
    int id = nextBackId_++;
    backListeners_.push_back({id, std::move(fn)});
    return id;
}

void UISystem::RemoveBackListener(int id) {
    std::erase_if(backListeners_, [id](const BackListener& l) { return l.id == id; });
}

void UISystem::BuildDrawList(UIDrawList& out) {
    out.Clear();
    out.screenWidth = world_.screenWidth;
    out.screenHeight = world_.screenHeight;
    std::vector<Collected> graphics;
    for (Canvas* c : SortedCanvases()) {
        const Transform* parent = c->transform()->Parent();
        // Groups above the canvas fade it too, so the walk starts from their combined alpha. The
        // list is not cleared between canvases, which lets a batch run on from one canvas into the
        // next.
        CollectGraphics(c->transform(), parent ? GroupAlpha(parent->gameObject()) : 1.0f, graphics);
    }
    for (const auto& [g, alpha] : graphics) {
        Color tint = g->Tint();
        if (alpha <= 0.0f || tint.a <= 0.0f) continue;
        scratch_.Clear();
        g->PopulateMesh(scratch_);
        if (scratch_.indices.empty()) continue;
        const Mat4& m = g->transform()->LocalToWorldMatrix();
        // Each mesh numbers its vertices from 0, so its indices are shifted by what is already
        // stored: after 8 vertices, index 2 becomes 10.
        auto base = static_cast<uint32_t>(out.vertices.size());
        for (const UIVertex& v : scratch_.vertices) {
            UIVertex w = v;
            w.position = Vec3(m * Vec4(v.position, 1.0f));
            w.color = {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a * alpha};
            out.vertices.push_back(w);
        }
        auto first = static_cast<uint32_t>(out.indices.size());
        for (uint32_t i : scratch_.indices) out.indices.push_back(base + i);
        std::shared_ptr<Texture> tex = g->MainTexture();
        // Only the last batch may be extended, or the drawing order would change: textures A, B, A
        // make three batches, while A, A, B make two.
        if (!out.batches.empty() && out.batches.back().texture == tex.get() &&
            out.batches.back().material == g->material.get()) {
            out.batches.back().indexCount += static_cast<uint32_t>(scratch_.indices.size());
        } else {
            UIBatch b;
            // The plain pointer has to be taken before tex is moved into textureRef, which keeps
            // the texture alive as long as the batch.
            b.texture = tex.get();
            b.material = g->material.get();
            b.textureRef = std::move(tex);
            b.materialRef = g->material;
            b.firstIndex = first;
            b.indexCount = static_cast<uint32_t>(scratch_.indices.size());
            out.batches.push_back(std::move(b));
        }
        ++out.elementCount;
    }
}

void UISystem::OnPhase(FramePhase phase) {
    // The renderer's overlay builds and draws the list after the cameras; a
    // world without a GPU draws nothing, so it builds nothing either.
    if (phase == FramePhase::LateUpdate) Layout();
}

}  // namespace engine::ui
