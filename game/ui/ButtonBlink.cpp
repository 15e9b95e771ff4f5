/*
 * Runs a button's shine as two endless tweens, one moving the streak and one pulsing the
 * container, and builds the streak's mesh. StartBlink fills missing references and works out the
 * sweep's end points on its first call, then restarts both tweens from a known pose on each call.
 * The move tween changes the streak's local position, and PopulateMesh reads that position to cut
 * the band to the button's rectangle. The tweens loop without end, so they have to be killed by
 * StopBlink_Scale or OnDestroy.
 */
#include "game/ui/ButtonBlink.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace tw = engine::tween;
using engine::Vec2;
using engine::Vec3;

ButtonBlink::ButtonBlink() {
    // The streak crosses in the first half of a cycle and rests out of sight for the other.
    curve = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // The pulse ends a cycle at the value it began with, so the Restart loop shows no jump.
    curve1 = engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

void ButtonBlink::DeclareFields(engine::reflect::RecordBuilder<ButtonBlink>& f) {
    f.Field("mTrans", &ButtonBlink::mTrans, "the button; empty: this object")
        .Field("lightItem", &ButtonBlink::lightItem, "the shine; empty: the first child")
        .Field("adBtn", &ButtonBlink::adBtn, "what pulses; empty: the parent")
        .Field("curve", &ButtonBlink::curve)
        .Field("curve1", &ButtonBlink::curve1)
        .Field("duration", &ButtonBlink::duration, "seconds per sweep and per pulse");
}

// Can be called again while blinking: the references and end points are kept from the first call,
// so a button resized later still sweeps over the old distance.
void ButtonBlink::StartBlink() {
    engine::GameObject* self = gameObject();
    if (!isInit) {
        isInit = true;
        if (!mTrans) mTrans = self->GetComponent<engine::ui::RectTransform>();
        if (!lightItem && self->transform()->ChildCount() > 0)
            lightItem = self->transform()->GetChild(0)->gameObject()->GetComponent<engine::ui::RectTransform>();
        if (!adBtn)
            if (engine::Transform* p = self->transform()->Parent())
                adBtn = p->gameObject()->GetComponent<engine::ui::RectTransform>();
        if (mTrans && lightItem) {
            // Half of each width added together puts the streak just past the button's edge when
            // its centre is this far out. A 60 wide streak on a 200 wide button gives 30 + 100 =
            // 130, so it travels from -130 to 130.
            const float reach = lightItem->Size().x * 0.5f + mTrans->Size().x * 0.5f;
            const Vec3 at = lightItem->gameObject()->transform()->LocalPosition();
            startPos = {-reach, at.y, at.z};
            endPos = {reach, at.y, at.z};
        }
    }
    // Without this a second call would leave two endless loops driving the same transform.
    moveTween.Kill();
    scaleTween.Kill();
    if (engine::ui::RectTransform* light = lightItem.Get()) {
        engine::Transform* t = light->gameObject()->transform();
        light->gameObject()->SetActive(true);
        t->SetLocalPosition(startPos);
        moveTween = tw::DOLocalMove(t, endPos, duration).SetEase(curve).SetLoops(-1, tw::LoopType::Restart);
    }
    if (engine::ui::RectTransform* pulse = adBtn.Get()) {
        engine::Transform* t = pulse->gameObject()->transform();
        // A stopped pulse leaves the container at whatever scale it had reached, so the new one
        // begins again from 1.
        t->SetLocalScale({1, 1, 1});
        scaleTween = tw::DOScale(t, 1.05f, duration).SetEase(curve1).SetLoops(-1, tw::LoopType::Restart);
    }
}

void ButtonBlink::StopBlink_Scale() {
    if (!lightItem) return;
    moveTween.Kill();
    scaleTween.Kill();
    lightItem->gameObject()->SetActive(false);
}

// The pulse acts on another object, by default the parent, which can outlive this component.
void ButtonBlink::OnDestroy() {
    moveTween.Kill();
    scaleTween.Kill();
}

void BlinkShine::DeclareFields(engine::reflect::RecordBuilder<BlinkShine>& f) {
    f.Base<engine::ui::Graphic>()
        .Field("slant", &BlinkShine::slant, "horizontal run per unit of height")
        .Field("inset", &BlinkShine::inset, "kept clear of the button's rounded ends (x) and edges (y)");
}

namespace {
// Position and alpha travel together, so a corner made by a cut gets the fade that belongs to its
// place in the band.
struct ClipVertex {
    Vec2 p;
    float a;  // share of the colour's alpha
};

// One side of a convex polygon kept: where dot(p, n) <= limit.
std::vector<ClipVertex> ClipBy(const std::vector<ClipVertex>& in, Vec2 n, float limit) {
    // Walks the edges in order, the last one wrapping to the first. Each corner inside the limit
    // is kept, and an edge that crosses it adds the crossing point. With da = -3 and db = 1, t is
    // -3 / -4 = 0.75, three quarters of the way from a to b. Empty input gives empty output.
    std::vector<ClipVertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % in.size()];
        const float da = glm::dot(a.p, n) - limit, db = glm::dot(b.p, n) - limit;
        if (da <= 0) out.push_back(a);
        if ((da < 0) != (db < 0) && da != db) {
            const float t = da / (da - db);
            out.push_back({a.p + (b.p - a.p) * t, a.a + (b.a - a.a) * t});
        }
    }
    return out;
}
}  // namespace

void BlinkShine::PopulateMesh(engine::ui::UIMesh& out) const {
    engine::ui::RectTransform* rt = rectTransform();
    engine::ui::RectTransform* button = rt ? rt->ParentRect() : nullptr;
    if (!rt || !button) return;
    // For a 100 by 80 rectangle and a slant of 0.35, run is min(14, 25) = 14 and halfW is 50 - 14
    // = 36. The bottom edge then spans -50..22 around the centre and the top edge -22..50.
    const engine::ui::Rect r = rt->GetRect();
    // The slant stays inside the element's own width, so the sweep's ends are out of sight.
    const float run = std::min(r.height * slant * 0.5f, r.width * 0.25f), halfW = r.width * 0.5f - run;
    const Vec2 c = r.Center();
    // The band in three strips across: clear edge, bright middle, clear edge.
    const float xs[3] = {-halfW, 0.0f, halfW};
    const float as[3] = {0.0f, 1.0f, 0.0f};
    // The button's rectangle in this element's space (the shine is neither turned nor scaled).
    const Vec3 at = gameObject()->transform()->LocalPosition();
    engine::ui::Rect b = button->GetRect();
    // The cut holds for the streak's position at the moment the mesh is built. With a button from
    // -100 to 100, an inset of 28 and the streak at -130, the allowed range is 58..202; a 60 wide
    // streak covers -30..30, so nothing is drawn.
    const float minX = b.x + inset.x - at.x, maxX = b.x + b.width - inset.x - at.x;
    const float minY = b.y + inset.y - at.y, maxY = b.y + b.height - inset.y - at.y;
    for (int s = 0; s < 2; ++s) {
        std::vector<ClipVertex> poly = {{{c.x + xs[s] - run, r.y}, as[s]},
                                        {{c.x + xs[s + 1] - run, r.y}, as[s + 1]},
                                        {{c.x + xs[s + 1] + run, r.y + r.height}, as[s + 1]},
                                        {{c.x + xs[s] + run, r.y + r.height}, as[s]}};
        // ClipBy keeps the low side of a limit, so the lower bounds are passed with both the
        // normal and the limit negated: x >= minX becomes -x <= -minX.
        poly = ClipBy(poly, {1, 0}, maxX);
        poly = ClipBy(poly, {-1, 0}, -minX);
        poly = ClipBy(poly, {0, 1}, maxY);
        poly = ClipBy(poly, {0, -1}, -minY);
        // The strip lies outside the button, or just touches it.
        if (poly.size() < 3) continue;
        auto vertex = [&](const ClipVertex& v) {
            engine::Color col = color;
            col.a *= v.a;
            return engine::ui::UIVertex{Vec3(v.p, 0.0f), Vec2(0.5f, 0.5f), col};
        };
        // A fan from the first corner is enough because a convex shape stays convex after each
        // cut; four corners give two triangles.
        for (size_t i = 1; i + 1 < poly.size(); ++i) out.AddTriangle(vertex(poly[0]), vertex(poly[i]), vertex(poly[i + 1]));
    }
}

}  // namespace game
