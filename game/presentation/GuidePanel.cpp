/*
 * Plays the tutorial hints. A ShowGuide call goes through Begin, which claims the panel's single
 * slot and finds the item for the type, and then calls the item's StartMove with the same
 * arguments. The item turns scene points into its parent's space and runs tweens that repeat until
 * StopMove kills them. HideGuide frees the slot again, so every show needs its hide before another
 * hint can appear. Tween callbacks hold a Ref to their item and do nothing once it is gone.
 */
#include "game/presentation/GuidePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/presentation/MainCamera.h"

namespace game {

namespace tw = engine::tween;
using engine::Vec3;

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kPopTime = 0.35f;
}  // namespace

// ---- Items -------------------------------------------------------------

Vec3 GuideItemBase::ScreenToLocal(const Vec3& screen) const {
    // The interface's world space is screen pixels.
    const Vec3 world(screen.x, screen.y, 0);
    // The result is meant for SetLocalPosition, so the parent's own offset and scale are taken out
    // here. An item without a parent uses the pixels as they are.
    engine::Transform* parent = transform()->Parent();
    Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
    local.z = 0;
    return local;
}

Vec3 GuideItemBase::SceneToLocal(const Vec3& world) const {
    engine::Camera* cam = MainCamera::SceneCamera();
    // With no scene camera the point is read as a screen point already.
    if (!cam) return ScreenToLocal(world);
    return ScreenToLocal(cam->WorldToScreenPoint(world));
}

// Records the rest poses of the hand and of the item and lays out the path. It has to run before
// anything moves either of them, since Begin puts both back to these poses on every start.
void GuideRotateItem::Init() {
    if (isInit) return;
    isInit = true;
    ++builds_;
    engine::GameObject* hand = gesture.Get();
    center = hand ? hand->transform()->LocalPosition() : Vec3(0);
    movePoint.clear();
    if (!movePointTrans.empty()) {
        // Placed points are offsets from the hand's rest position, and empty entries are skipped.
        for (auto& p : movePointTrans)
            if (p) movePoint.push_back(p->transform()->LocalPosition() + center);
    } else {
        // Two loops side by side through the rest point: a figure-eight.
        const Vec3 left = center + Vec3(-radius * para, 0, 0);
        // With radius 60 and para 1.1 the loop centres lie 66 to either side of the rest point.
        // Each loop's first point falls back on the rest point itself (-66 + 66 and 66 - 66), so
        // the hand crosses the middle without a jump.
        const Vec3 right = center + Vec3(radius * para, 0, 0);
        // The step must be above zero or the loop would not end. At 0.1 each loop gets 63 points,
        // 126 in all.
        for (float a = 0; a < kTwoPi; a += smoothness)
            movePoint.push_back(left + Vec3(radius * std::cos(a) * para, radius * std::sin(a), 0));
        for (float a = 0; a < kTwoPi; a += smoothness)
            movePoint.push_back(right + Vec3(-radius * std::cos(a) * para, radius * std::sin(a), 0));
    }
    transform()->SetLocalScale(Vec3(0));
    // Kept from the first start, so offsets given to later starts do not add up.
    oriLocalPos = transform()->LocalPosition();
}

// Starts the hint afresh: both the pop and the walk of an earlier start are killed, or two walks
// would pull at the same hand. The item then pops up from nothing, and the walk begins only when
// the pop is complete.
void GuideRotateItem::Begin(const Vec3& offset) {
    Init();
    moveTween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(true);
    if (engine::GameObject* hand = gesture.Get()) {
        tw::Kill(hand->transform());
        hand->transform()->SetLocalPosition(center);
    }
    index = 0;
    transform()->SetLocalPosition(oriLocalPos + offset);
    transform()->SetLocalScale(Vec3(0));
    engine::Ref<GuideRotateItem> self(this);
    tw::DOScale(transform(), 1.0f, kPopTime).SetEase(tw::Ease::OutBack).OnComplete([self] {
        if (GuideRotateItem* g = self.Get()) g->MoveToPos();
    });
}

void GuideRotateItem::StartMove() { Begin(Vec3(0)); }
// Here pos is an offset from the item's rest position in its parent's space, not a scene point; it
// is not taken through the camera.
void GuideRotateItem::StartMove(const Vec3& pos) { Begin(pos); }

// Walks one path point and starts the next from its own completion, wrapping at the end, so the
// figure repeats until StopMove. Without a hand or a path the item just stays where it popped up.
void GuideRotateItem::MoveToPos() {
    engine::GameObject* hand = gesture.Get();
    if (!hand || movePoint.empty()) return;
    if (index >= static_cast<int>(movePoint.size())) index = 0;
    engine::Ref<GuideRotateItem> self(this);
    // About one path point a frame.
    moveTween = tw::DOLocalMove(hand->transform(), movePoint[static_cast<size_t>(index)], 0.01f).OnComplete([self] {
        GuideRotateItem* g = self.Get();
        if (!g) return;
        if (++g->index >= static_cast<int>(g->movePoint.size())) g->index = 0;
        g->MoveToPos();
    });
}

void GuideRotateItem::StopMove() {
    moveTween.Kill();
    tw::Kill(transform());
    // The walk moves the hand's transform while the pop scales the item's own, so both targets are
    // cleared.
    if (engine::GameObject* hand = gesture.Get()) tw::Kill(hand->transform());
    gameObject()->SetActive(false);
}

void GuideRotateItem::DeclareFields(engine::reflect::RecordBuilder<GuideRotateItem>& f) {
    f.Base<GuideItemBase>()
        .Field("gesture", &GuideRotateItem::gesture)
        .Field("radius", &GuideRotateItem::radius)
        .Field("smoothness", &GuideRotateItem::smoothness)
        .Field("movePointTrans", &GuideRotateItem::movePointTrans)
        .Field("para", &GuideRotateItem::para);
}

// The arc cosine gives 0 to 180 degrees away from up, and the side of x gives the sign: (1, 0)
// turns -90, (-1, 0) turns 90 and (0, -1) turns 180. A direction of no length counts as up.
float GuideArrow::Angle(const Vec3& dir) {
    const float len = std::hypot(dir.x, dir.y);
    if (len < 1e-5f) return 0;
    // Rounding can push the ratio just past 1, where acos returns NaN.
    const float c = std::clamp(dir.y / len, -1.0f, 1.0f);
    const float deg = std::acos(c) * 180.0f / 3.14159265f;
    // A turn about Z counter-clockwise is positive: pointing right is a negative turn.
    return dir.x > 0 ? -deg : deg;
}

// Works in the plane of the screen. A distance of 300 takes the inset of 110 and slides from 110
// to 190; a distance of 100 takes 20 and slides from 20 to 80.
void GuideArrow::Run(const Vec3& from, const Vec3& to, Vec3& start, Vec3& end) {
    Vec3 d = to - from;
    d.z = 0;
    const float len = std::hypot(d.x, d.y);
    // Two points in the same place have no direction, so the arrow points up.
    const Vec3 u = len > 1e-5f ? d / len : Vec3(0, 1, 0);
    const float inset = len > kLongRun ? kLongOffset : kShortOffset;
    if (len - 2 * inset >= 0) {
        start = from + u * inset;
        end = to - u * inset;
        return;
    }
    // Too short for the inset: the ends would cross and the arrow slide
    // backwards. Slide the shortest run over the middle, the right way.
    const Vec3 mid = (from + to) * 0.5f;
    // At a distance of 30 the insets of 20 would cross, so the run goes from -5 to 35 around the
    // middle at 15.
    start = mid - u * (kMinRun * 0.5f);
    end = mid + u * (kMinRun * 0.5f);
}

// The arrow is put at the start before the tween is made, and each round jumps back there instead
// of sliding back.
void GuideArrow::Loop(const Vec3& from, const Vec3& to, float angle) {
    transform()->SetLocalEulerAngles(Vec3(0, 0, angle));
    transform()->SetLocalPosition(from);
    moveTween = tw::DOLocalMove(transform(), to, kMoveTime).SetEase(tw::Ease::OutSine).SetLoops(-1, tw::LoopType::Restart);
}

void GuideArrow::StartMove(const Vec3& pos0, const Vec3& pos1, bool isToTrash) {
    moveTween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(true);
    const Vec3 a = SceneToLocal(pos0);
    // The trash bin's point is already on the screen.
    const Vec3 b = isToTrash ? ScreenToLocal(pos1) : SceneToLocal(pos1);
    Vec3 start, end;
    Run(a, b, start, end);
    // The angle comes from the trimmed run, so the arrow points the way it slides.
    Loop(start, end, Angle(end - start));
}

// Slides across a single point, 110 units to either side. A horizontal arrow goes left to right,
// or right to left with isRevert; a vertical one ignores isRevert because it runs both ways.
void GuideArrow::StartMove(const Vec3& pos, bool isHorizontal, bool isRevert) {
    moveTween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(true);
    const Vec3 at = SceneToLocal(pos);
    transform()->SetLocalPosition(at);
    if (isHorizontal) {
        const Vec3 side(kLongOffset, 0, 0);
        if (isRevert)
            Loop(at + side, at - side, 90);
        else
            Loop(at - side, at + side, -90);
        return;
    }
    Vertical(at, true);
}

// Up past the point, a half turn, and back down; then again.
void GuideArrow::Vertical(const Vec3& at, bool up) {
    const Vec3 low = at + Vec3(0, -kLongOffset, 0), high = at + Vec3(0, kLongOffset, 0);
    transform()->SetLocalPosition(up ? low : high);
    transform()->SetLocalEulerAngles(Vec3(0, 0, up ? 0 : 180));
    engine::Ref<GuideArrow> self(this);
    // Each leg is a tween of its own because the arrow must turn at the ends, which a yoyo loop
    // would not do. Storing the new leg in moveTween keeps it within reach of StopMove.
    moveTween = tw::DOLocalMove(transform(), up ? high : low, kMoveTime).OnComplete([self, at, up] {
        if (GuideArrow* g = self.Get()) g->Vertical(at, !up);
    });
}

void GuideArrow::StopMove() {
    moveTween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(false);
}

void GuideArrow::DeclareFields(engine::reflect::RecordBuilder<GuideArrow>& f) { f.Base<GuideItemBase>(); }

// Clears the tweens by handle and by target. The image fades carry the image's game object as
// their target, so they are looked up by that and not by a transform.
void GuideClickItem::KillAll() {
    for (auto& t : tweenList) t.Kill();
    tweenList.clear();
    tween_hand.Kill();
    if (engine::GameObject* h = handItem.Get()) tw::Kill(h->transform());
    if (engine::GameObject* r = fingerItem.Get()) tw::Kill(r->transform());
    for (auto* img : {tweenImage0.Get(), tweenImage1.Get()})
        if (img) tw::Kill(img->gameObject());
}

void GuideClickItem::StartMove(const Vec3& pos) {
    gameObject()->SetActive(true);
    // Old callbacks must be gone before the state is reset, or an earlier chain would go on beside
    // the new one.
    KillAll();
    Vec3 at = SceneToLocal(pos);
    // The fingertip, not the item's centre, lands on the point.
    if (engine::GameObject* ring = fingerItem.Get()) at -= ring->transform()->LocalPosition() * transform()->LocalScale();
    at.z = 0;
    transform()->SetLocalPosition(at);
    if (engine::GameObject* ring = fingerItem.Get()) ring->transform()->SetLocalScale(Vec3(0));
    times = 0;
    engine::GameObject* hand = handItem.Get();
    if (!hand) {
        PlayTween();
        return;
    }
    // The hand starts enlarged and shrinks to its normal size as the press; the ripples wait for
    // that to end.
    hand->transform()->SetLocalScale(Vec3(1.15f));
    engine::Ref<GuideClickItem> self(this);
    tween_hand = tw::DOScale(hand->transform(), 1.0f, 0.3f).SetEase(tw::Ease::InOutSine).OnComplete([self] {
        if (GuideClickItem* g = self.Get()) g->PlayTween();
    });
}

// Plays one ripple per call and is called again by that ripple's end. After five ripples of 0.8 s
// it spends 0.6 s on the hand, and the count starts over.
void GuideClickItem::PlayTween() {
    engine::GameObject* ring = fingerItem.Get();
    engine::Ref<GuideClickItem> self(this);
    if (times < 5) {
        times += 1;
        for (auto* img : {tweenImage0.Get(), tweenImage1.Get()})
            if (img) img->SetAlpha(1);
        if (ring) {
            ring->transform()->SetLocalScale(Vec3(0));
            tweenList.push_back(tw::DOScale(ring->transform(), 3.0f, 0.8f).SetEase(tw::Ease::InSine));
        }
        // The fades wait 0.6 s and take 0.2 s, ending together with the ring's 0.8 s growth. Only
        // the last one gets the completion callback; one on each image would start two chains.
        tw::Tween last;
        for (auto* img : {tweenImage0.Get(), tweenImage1.Get()}) {
            if (!img) continue;
            engine::Ref<engine::ui::Image> ref(img);
            last = tw::ToAlpha([ref] { return ref ? ref->color : engine::Color::White(); },
                               [ref](engine::Color c) {
                                   if (auto* i = ref.Get()) i->color = c;
                               },
                               0.0f, 0.2f)
                       .SetDelay(0.6f)
                       .SetTarget(img->gameObject());
            tweenList.push_back(last);
        }
        // Without images a plain delay of the same 0.8 s keeps the ripples coming.
        if (!last) last = tw::DelayedCall(0.8f, [] {}).SetTarget(gameObject());
        last.OnComplete([self] {
            if (GuideClickItem* g = self.Get()) g->PlayTween();
        });
        tweenList.push_back(last);
        return;
    }
    // After five ripples the hand lifts and presses again.
    if (ring) ring->transform()->SetLocalScale(Vec3(0));
    times = 0;
    // Handles pile up over the five ripples and are dropped here before the next round.
    tweenList.clear();
    engine::GameObject* hand = handItem.Get();
    if (!hand) {
        // With no hand to move, the pause lasts as long as the two 0.3 s strokes below.
        tween_hand = tw::DelayedCall(0.6f, [self] {
                         if (GuideClickItem* g = self.Get()) g->PlayTween();
                     }).SetTarget(gameObject());
        return;
    }
    // Two yoyo loops are one lift to 1.15 and one press back to 1.
    tween_hand = tw::DOScale(hand->transform(), 1.15f, 0.3f)
                     .SetEase(tw::Ease::InOutSine)
                     .SetLoops(2, tw::LoopType::Yoyo)
                     .OnComplete([self] {
                         if (GuideClickItem* g = self.Get()) g->PlayTween();
                     });
}

void GuideClickItem::StopMove() {
    gameObject()->SetActive(false);
    KillAll();
}

void GuideClickItem::DeclareFields(engine::reflect::RecordBuilder<GuideClickItem>& f) {
    f.Base<GuideItemBase>()
        .Field("tweenImage0", &GuideClickItem::tweenImage0)
        .Field("tweenImage1", &GuideClickItem::tweenImage1)
        .Field("fingerItem", &GuideClickItem::fingerItem)
        .Field("handItem", &GuideClickItem::handItem);
}

void GestureItem::StartMove(const Vec3& pos) {
    tween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(true);
    // A fixed nudge in the parent's units shifts the middle of the rub away from the point.
    const Vec3 p = SceneToLocal(pos) + Vec3(18, -25, 0);
    // The rub follows the item's own right axis, so a rotated item rubs along its tilt. It swings
    // 50 units to each side, starting on the right, one second per stroke.
    const Vec3 right = transform()->LocalRotation() * Vec3(1, 0, 0);
    transform()->SetLocalPosition(p + right * 50.0f);
    tween = tw::DOLocalMove(transform(), p - right * 50.0f, 1.0f)
                .SetEase(tw::Ease::InOutSine)
                .SetLoops(-1, tw::LoopType::Yoyo);
}

void GestureItem::StopMove() {
    tween.Kill();
    tw::Kill(transform());
    gameObject()->SetActive(false);
}

void GestureItem::DeclareFields(engine::reflect::RecordBuilder<GestureItem>& f) { f.Base<GuideItemBase>(); }

// ---- Panel -------------------------------------------------------------

void GuidePanel::Awake() {
    MSingleton::Awake();
    // Items rest hidden until a part asks for one.
    for (auto& item : guideArr)
        if (item) item->gameObject()->SetActive(false);
}

// An index past the end of the list and an empty entry both give null.
GuideItemBase* GuidePanel::Item(GuideType type) const {
    const size_t i = static_cast<size_t>(type);
    return i < guideArr.size() ? guideArr[i].Get() : nullptr;
}

// Claims the slot for a type. A request made while a hint shows is dropped, not queued, and a
// missing item leaves the slot free for the next request.
GuideItemBase* GuidePanel::Begin(GuideType type) {
    if (isShowGuide) return nullptr;
    GuideItemBase* item = Item(type);
    if (!item) {
        engine::Log::Warning("GuidePanel: no hint item for {}", engine::reflect::TypeOf<GuideType>().EnumName(static_cast<int>(type)));
        return nullptr;
    }
    isShowGuide = true;
    shown_ = type;
    return item;
}

// The number of arguments picks the StartMove overload. One that the item does not override does
// nothing in the base class, yet the slot stays claimed until it is hidden, so the type and the
// arguments must match.
void GuidePanel::ShowGuide(GuideType type) {
    if (GuideItemBase* i = Begin(type)) i->StartMove();
}
void GuidePanel::ShowGuide(GuideType type, const Vec3& pos) {
    if (GuideItemBase* i = Begin(type)) i->StartMove(pos);
}
void GuidePanel::ShowGuide(GuideType type, const Vec3& pos, bool isHorizontal) {
    if (GuideItemBase* i = Begin(type)) i->StartMove(pos, isHorizontal);
}
void GuidePanel::ShowGuide(GuideType type, const Vec3& pos, bool isHorizontal, bool isRevert) {
    if (GuideItemBase* i = Begin(type)) i->StartMove(pos, isHorizontal, isRevert);
}
void GuidePanel::ShowGuide(GuideType type, const Vec3& pos0, const Vec3& pos1, bool isToTrash) {
    if (GuideItemBase* i = Begin(type)) i->StartMove(pos0, pos1, isToTrash);
}

void GuidePanel::HideGuide(GuideType type) {
    if (!isShowGuide || type != shown_) return;
    // The slot is freed even when the item itself no longer exists.
    isShowGuide = false;
    if (GuideItemBase* i = Item(type)) i->StopMove();
}

void GuidePanel::HideAll() {
    if (isShowGuide) HideGuide(shown_);
}

void GuidePanel::DeclareFields(engine::reflect::RecordBuilder<GuidePanel>& f) { f.Field("guideArr", &GuidePanel::guideArr); }

}  // namespace game
