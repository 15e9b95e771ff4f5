/*
 * Drives a screen film through peeling, fly-in, laying and bubble rubbing, with drag progress
 * running from 0 (flat) to 1 (curled). Init picks a bubble set and scales the drag distances, and
 * OnStart must follow it to capture the unbent meshes and the bubbles' screen positions before any
 * drag. DragFilm turns finger travel into progress, and WarpMesh passes that to an animator or to
 * FilmBend. Full progress on the old film starts the fly-in, whose end hands over to laying, and
 * zero progress on the new one starts the bubbles. OnFinished closes the part and stops the loop
 * sound and vibration, which are tracked by flags.
 */
#include "game/mechanics/Film.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/base/DevSwitches.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/SenseManager.h"
#include "game/progress/LevelController.h"

namespace game {

using engine::Vec3;
namespace tw = engine::tween;

// ---- The curl ---------------------------------------------------------------

Vec3 FilmBend::GetCurvePos(const Vec3& a, const Vec3& b, const Vec3& c, float t) {
    // Without the clamp, a t outside the range would run past the end points. At t 0.5 the middle
    // point counts for half, so with both ends at height 0 and the middle at -10 the curve is at
    // -5.
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec3 ab = a + (b - a) * t;
    const Vec3 bc = b + (c - b) * t;
    return ab + (bc - ab) * t;
}

// The version catches a mesh that was edited in place, which the pointer alone would miss. The
// points are compared exactly, so the slightest change asks for a new Prepare.
bool FilmBend::PreparedFor(const engine::Mesh* source, const Vec3& start, const Vec3& end) const {
    return source && source == source_ && source->Version() == sourceVersion_ && start == start_ && end == end_;
}

// Splits each vertex into a place t along the axis and an offset from it. With start (0,0,5) and
// end (0,0,-5), the vertex (1,0,2) gets offset (1,0,0) and t = 3 / 10 = 0.3, so its weights are
// 0.49, 0.42 and 0.09. The two points must differ, since the code divides by their distance;
// WarpMesh checks this before calling.
void FilmBend::Prepare(const engine::Mesh& source, const Vec3& start, const Vec3& end) {
    source_ = &source;
    sourceVersion_ = source.Version();
    start_ = start;
    end_ = end;
    const std::vector<Vec3>& v = source.Vertices();
    offset_.resize(v.size());
    weights_.resize(v.size());
    const Vec3 d = start - end;
    const float dd = glm::dot(d, d);
    const float axis = std::sqrt(dd);
    for (size_t i = 0; i < v.size(); ++i) {
        const Vec3 o = v[i] + start + (glm::dot(d, end - v[i]) / dd) * d;
        const float t = std::clamp(glm::length(v[i] - (start + o)) / axis, 0.0f, 1.0f);
        offset_[i] = o;
        weights_[i] = Vec3((1 - t) * (1 - t), 2 * t * (1 - t), t * t);
    }
}

// Needs a Prepare first, as the output takes its size from the stored offsets. With progress 0,
// height 0 and middleRadio 0.5 the curve is a straight line: the vertex from the Prepare example
// gets z = 0.49 * 5 + 0.42 * 0 + 0.09 * -5 = 2, its flat place.
void FilmBend::Bend(float progress, float middleRadio, float height, float targetDistanceRate,
                    std::vector<Vec3>& out) const {
    out.resize(offset_.size());
    const Vec3 axis = end_ - start_;
    const Vec3 middle = start_ + axis * middleRadio + Vec3(0, height, 0);
    // The start edge slides toward the end as the film curls.
    const Vec3 slidStart = start_ + glm::normalize(axis) * engine::math::Lerp(0, targetDistanceRate, progress);
    // The three weights add up to one, so the vertex's own offset comes out whole.
    for (size_t i = 0; i < offset_.size(); ++i) {
        const Vec3& w = weights_[i];
        out[i] = offset_[i] + slidStart * w.x + middle * w.y + end_ * w.z;
    }
}

void FilmBend::BendDirect(const std::vector<Vec3>& source, const Vec3& start, const Vec3& end, float progress,
                          float middleRadio, float height, float targetDistanceRate, std::vector<Vec3>& out) {
    out.resize(source.size());
    const Vec3 d = start - end;
    const Vec3 middle = start + (end - start) * middleRadio + Vec3(0, height, 0);
    for (size_t i = 0; i < source.size(); ++i) {
        const Vec3& v = source[i];
        const Vec3 o = v + start + (glm::dot(d, end - v) / glm::dot(d, d)) * d;
        // The offset is added to all three control points here, while Bend adds it once after
        // weighting. The results agree because the weights sum to one.
        const Vec3 a = start + o, b = end + o, c = middle + o;
        const float t = glm::length(v - a) / glm::length(a - b);
        const Vec3 slid = a + glm::normalize(b - a) * engine::math::Lerp(0, targetDistanceRate, progress);
        out[i] = GetCurvePos(slid, c, b, t);
    }
}

// ---- The part ---------------------------------------------------------------

void Film::DeclareFields(engine::reflect::RecordBuilder<Film>& b) {
    // These are the configured values. Working state such as oriPos, currState and the chosen
    // bubbles is left out, because Init sets it.
    b.Base<Part>()
        .Field("meshFilterGood", &Film::meshFilterGood)
        .Field("meshFilterBad", &Film::meshFilterBad)
        .Field("startLocalPos", &Film::startLocalPos)
        .Field("endLocalPos", &Film::endLocalPos)
        .Field("endWarapMiddleRadio", &Film::endWarapMiddleRadio)
        .Field("endMiddlePointHeight", &Film::endMiddlePointHeight)
        .Field("endEuler", &Film::endEuler)
        .Field("endScale", &Film::endScale)
        .Field("goodFilm", &Film::goodFilm)
        .Field("badFilm", &Film::badFilm)
        .Field("dragMaxOffset", &Film::dragMaxOffset)
        .Field("moveAwayPos", &Film::moveAwayPos)
        .Field("bubbles0", &Film::bubbles0)
        .Field("bubbles1", &Film::bubbles1)
        .Field("bubbles2", &Film::bubbles2)
        .Field("screenPosDis", &Film::screenPosDis)
        .Field("targetDistanceRate", &Film::targetDistanceRate)
        .Field("filmMoveDura", &Film::filmMoveDura)
        .Field("goodMeshAnimator", &Film::goodMeshAnimator)
        .Field("badMeshAnimator", &Film::badMeshAnimator)
        .Field("isUseAnimator", &Film::isUseAnimator)
        .Field("guideStartOffset", &Film::guideStartOffset)
        .Field("guideEndOffset", &Film::guideEndOffset);
}

void Film::Init() {
    Part::Init();
    const bool broken = LevelController::IsBroken(partType);
    if (engine::GameObject* g = badFilm.Get()) g->SetActive(broken);
    if (engine::GameObject* g = goodFilm.Get()) g->SetActive(!broken);
    currState = broken ? state::bad : state::good;
    // The rest pose is taken before anything moves the film: the fly-in lands on oriPos, and the
    // peel rotation starts from oriRot.
    oriPos = transform()->LocalPosition();
    oriRot = transform()->LocalRotation();
    // All three sets are hidden, not just the chosen one, so that no bubble of another set stays
    // in view.
    for (auto* set : {&bubbles0, &bubbles1, &bubbles2})
        for (size_t i = 0; i < set->size(); ++i) {
            Bubble& bub = (*set)[i];
            bub.isFinish = false;
            if (engine::GameObject* go = bub.bubble.Get())
                go->SetActive(false);
            else
                engine::Log::Error("Film '{}': a bubble ({} of its set) has no object", Name(), i);
        }
    const DevSwitches& dev = DevSwitches::Current();
    if (dev.freeSetLevelEntity && !dev.isBubbles) {
        // With no bubbles, EnterBubbles finishes the part as soon as the new film is laid.
        bubbles.clear();
    } else {
        const std::vector<Bubble>* sets[] = {&bubbles0, &bubbles1, &bubbles2};
        // The index must stay within 0 to 2. The set is copied, so the marks and screen positions
        // written later do not touch the configured sets.
        bubbles = *sets[engine::Random::Range(0, 3)];
    }
    // A bubble without an object cannot be rubbed: leave it out rather than never finish.
    std::erase_if(bubbles, [](const Bubble& bub) { return !bub.bubble; });
    finishedBubbles = 0;
    // Drag distances are scaled from a screen height of 1280. At 1920 the factor is 1.5, so the
    // default 500 becomes 500 * 0.85 * 1.5 = 637.5 pixels for a full peel and the rub reach of 50
    // becomes 75.
    const float sy = static_cast<float>(gameObject()->GetWorld()->screenHeight) / 1280.0f;
    dragMax_ = dragMaxOffset * 0.85f * sy;
    rubReach_ = screenPosDis * sy;
    if (glm::dot(startLocalPos - endLocalPos, startLocalPos - endLocalPos) < 1e-12f)
        engine::Log::Error("Film '{}': startLocalPos and endLocalPos are one point; the film cannot bend", Name());
    currWarpProgress = endWarpProgress = 0;
    lastProgress = 0;
    isPointDown = false;
    isPlaySound = false;
    isVibrate = false;
    // Forgetting the last bent filter makes the next WarpMesh write the mesh even if its progress
    // matches the old one.
    bentFilter_ = nullptr;
}

void Film::ResetPhase() {
    Part::ResetPhase();
    CancelInvoke("StopFilmSound");
    isPointDown = false;
}

void Film::OnStart() {
    Part::OnStart();
    if (meshFilterGood) {
        // The unbent meshes are kept as the source of each bend, so bends do not pile up from one
        // frame to the next.
        sharedMeshGood = meshFilterGood->sharedMesh;
        sharedMeshBad = meshFilterBad ? meshFilterBad->sharedMesh : nullptr;
        currMeshFilter = meshFilterBad;
        currSharedMesh = sharedMeshBad;
    }
    // The touch handlers ignore input in trans, so the film stays locked if the start did not
    // succeed.
    currState = state::trans;
    if (!isStartSuccess) return;
    lastProgress = 0;
    currState = state::bad;
    if (engine::Camera* cam = MainCamera::SceneCamera())
        for (Bubble& bub : bubbles) {
            Vec3 p = cam->WorldToScreenPoint(bub.bubble->transform()->Position());
            // The depth is kept apart for turning the finger back into a world point at the
            // bubble's distance. With z cleared, the reach test in RubBubbles measures on the
            // screen plane alone.
            bub.screenPosZ = p.z;
            p.z = 0;
            bub.screenPos = p;
        }
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) {
        const Vec3 at = FilmPosition();
        g->ShowGuide(GuidePanel::GuideType::Arrow, at + guideStartOffset, at + guideEndOffset, false);
    }
}

Vec3 Film::FilmPosition() const {
    engine::GameObject* g = badFilm.Get();
    return g ? g->transform()->Position() : transform()->Position();
}

void Film::OnPointDown(const Vec3& pos) {
    // Presses are refused during the fly-in, when the tween owns the film's position.
    if (currState == state::trans) return;
    Part::OnPointDown(pos);
    lastMousePos = pos;
    lastDrag_ = pos;
    isPointDown = true;
}

void Film::OnPointUp(const Vec3& pos) {
    if (!isPointDown || currState == state::trans) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    // The next stroke continues from here. With a full drag of 425 pixels, a release at 0.4
    // followed by 85 pixels upward gives 0.4 + 0.2 = 0.6.
    endWarpProgress = currWarpProgress;
    // A stroke that ends while the film still moves would leave the loop running.
    if (currState == state::bad || currState == state::good) StopFilmSoundLater();
    if (currState == state::bubbles) StopVibration();
}

void Film::OnDrag(const Vec3& pos) {
    if (!isPointDown || currState == state::trans) return;
    lastDrag_ = pos;
    if (currState == state::bubbles)
        RubBubbles(pos);
    else
        DragFilm(pos);
}

void Film::DragFilm(const Vec3& pos) {
    // The stroke is measured from its start rather than summed per event, so clamping loses
    // nothing: a finger that overshoots must first come back over the excess. The clamp also lets
    // the end tests below rely on reaching exactly 0 or 1.
    const float p = std::clamp(endWarpProgress + (pos.y - startMousePos.y) / dragMax_, 0.0f, 1.0f);
    currWarpProgress = p;
    const float h = engine::math::Lerp(0, endMiddlePointHeight, p);
    if (!isUseAnimator) {
        transform()->SetLocalScale(Vec3(1) + (endScale - Vec3(1)) * p);
        transform()->SetLocalRotation(glm::slerp(oriRot, engine::math::Euler(endEuler), p));
    }
    WarpMesh(endWarapMiddleRadio, h);

    // The change is per drag event. With a full drag of 425 pixels, a step above 4.25 pixels
    // starts the loop and one below about 2.1 schedules its stop. The gap between the two limits
    // keeps the sound from flickering.
    const float delta = std::abs(p - lastProgress);
    if (delta > kSoundStartDelta)
        StartFilmSound();
    else if (delta < kSoundStopDelta)
        StopFilmSoundLater();
    lastProgress = p;

    if (currState == state::good) {
        // A bubble set to 0.6 appears once laying has brought the progress down to 0.6, and hides
        // again if the film is lifted above that.
        for (Bubble& bub : bubbles)
            if (engine::GameObject* go = bub.bubble.Get()) go->SetActive(p <= bub.progress);
        if (p <= 0) EnterBubbles();
        return;
    }
    if (currState != state::bad || p < 1) return;
    // From here until EndFlyIn, drags are ignored and the progress stays at 1.
    currState = state::trans;
    transform()->SetLocalPosition(moveAwayPos);
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->Vibrate();
    engine::Ref<Film> self(this);
    tw::DOLocalMove(transform(), oriPos, filmMoveDura).SetEase(tw::Ease::OutSine).OnComplete([self] {
        if (Film* f = self.Get()) f->EndFlyIn();
    });
    // The swap comes before the bend and the bend before the switch-on, so the new film is already
    // curled when it is first shown.
    currMeshFilter = meshFilterGood;
    currSharedMesh = sharedMeshGood;
    WarpMesh(endWarapMiddleRadio, h);
    if (engine::GameObject* g = goodFilm.Get()) g->SetActive(true);
    if (isUseAnimator)
        if (engine::anim::Animator* a = goodMeshAnimator.Get()) a->SetFloat("Blend", 1);
    // WarpMesh passes over an animator that is not active, so the curled pose is set directly once
    // the good film is on.
    if (engine::GameObject* g = badFilm.Get()) g->SetActive(false);
    // Laying starts from full curl, and dragging down lowers it from there.
    endWarpProgress = p;
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::Arrow);
}

void Film::EndFlyIn() {
    currState = state::good;
    StopFilmSoundLater();
    // The first laying step is compared with the curled pose, so a small move does not count as a
    // jump and start the sound.
    lastProgress = 1;
    // A finger still down from the peel lays the new film from where it is now,
    // not from where the peel began.
    if (isPointDown) startMousePos = lastDrag_;
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) {
        const Vec3 at = FilmPosition();
        // The offsets are swapped compared with OnStart, so the arrow runs the other way for
        // laying.
        g->ShowGuide(GuidePanel::GuideType::Arrow, at + guideEndOffset, at + guideStartOffset, false);
    }
}

void Film::EnterBubbles() {
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::Arrow);
    // Rubbing is measured from the latest touch, not from where the laying stroke began.
    lastMousePos = lastDrag_;
    currState = state::bubbles;
    StopFilmSoundLater();
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->Vibrate();
    if (bubbles.empty()) {
        OnFinished();
        isPointDown = false;
        return;
    }
    // The hint marks the first bubble of the list, and RubBubbles takes it away when that one is
    // gone.
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr)
        g->ShowGuide(GuidePanel::GuideType::rubItem, bubbles.front().bubble->transform()->Position());
}

void Film::RubBubbles(const Vec3& pos) {
    const Vec3 moved = pos - lastMousePos;
    // A finger that rests does not shrink the bubble. lastMousePos is left alone on this path, so
    // slow movement adds up until it counts.
    if (glm::dot(moved, moved) < 0.01f * 0.01f) return;
    lastMousePos = pos;
    const Vec3 finger(pos.x, pos.y, 0);
    Bubble* under = nullptr;
    size_t index = 0;
    for (size_t i = 0; i < bubbles.size(); ++i) {
        Bubble& bub = bubbles[i];
        if (bub.isFinish) continue;
        // The reach is tested against the place stored at OnStart, even after the bubble has been
        // pushed aside. Where several are in reach, the first unfinished one in the list is
        // rubbed.
        if (glm::length(bub.screenPos - finger) <= rubReach_) {
            under = &bub;
            index = i;
            break;
        }
    }
    if (!under) {
        StopVibration();
        return;
    }
    // The flag makes the repeating vibration start once per contact instead of on each drag event.
    if (!isVibrate) {
        isVibrate = true;
        if (SenseManager* s = SenseManager::InstanceOrNull()) s->VibrateRepeat();
    }
    const float dt = engine::Time::DeltaTime();
    engine::Transform* t = under->bubble->transform();
    // At 1.5 per second, a bubble of scale 1 falls to the limit of 0.4 after about 0.4 seconds of
    // rubbing.
    t->SetLocalScale(t->LocalScale() - Vec3(kBubbleShrinkRate * dt));
    if (engine::Camera* cam = MainCamera::SceneCamera()) {
        const Vec3 w = cam->ScreenToWorldPoint(Vec3(pos.x, pos.y, under->screenPosZ));
        const Vec3 away = t->Position() - w;
        // A finger right at the bubble's centre gives no direction, and normalizing a zero vector
        // would spoil the position.
        if (glm::dot(away, away) > 1e-12f) t->SetPosition(t->Position() + glm::normalize(away) * dt * kBubblePushSpeed);
    }
    if (t->LocalScale().x > kBubbleGoneScale) return;
    under->isFinish = true;
    under->bubble->SetActive(false);
    ++finishedBubbles;
    if (index == 0)
        if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::rubItem);
    // finishedBubbles counts entries of the filtered list, so bubbles dropped in Init cannot hold
    // up the end.
    if (finishedBubbles < static_cast<int>(bubbles.size())) return;
    isPointDown = false;
    StopVibration();
    OnFinished();
}

void Film::WarpMesh(float middleRadio, float height) {
    if (isUseAnimator) {
        // Every state but bad drives the good film's animator, which includes the moment in trans
        // when the films are swapped.
        engine::anim::Animator* a = (currState == state::bad ? badMeshAnimator : goodMeshAnimator).Get();
        if (a && a->gameObject()->ActiveInHierarchy()) a->SetFloat("Blend", currWarpProgress);
        return;
    }
    engine::MeshFilter* f = currMeshFilter.Get();
    const engine::Mesh* source = currSharedMesh.get();
    if (!f || !source) return;
    const Vec3 d = startLocalPos - endLocalPos;
    // Prepare would divide by zero if the two points were the same. Init has already logged that
    // case.
    if (glm::dot(d, d) < 1e-12f) return;
    // The unbent mesh is always the source; a frame that leaves the bend as it was writes nothing.
    if (bentFilter_ == f && bentProgress_ == currWarpProgress && bentRadio_ == middleRadio && bentHeight_ == height &&
        bend_.PreparedFor(source, startLocalPos, endLocalPos))
        return;
    // The terms are rebuilt when the source mesh changes, as it does when the good film takes over
    // from the bad one.
    if (!bend_.PreparedFor(source, startLocalPos, endLocalPos)) bend_.Prepare(*source, startLocalPos, endLocalPos);
    engine::Mesh* mesh = f->GetMesh();
    // Bend resizes its output to the source's vertex count, so a mesh of another size is left
    // untouched.
    if (!mesh || mesh->VertexCount() != source->VertexCount()) return;
    bend_.Bend(currWarpProgress, middleRadio, height, targetDistanceRate, mesh->MutableVertices());
    mesh->MarkVerticesChanged(true);
    // These four values describe the bend just written, and the test above compares against them.
    // They are stored after the write, so an early return does not mark the mesh as bent.
    bentFilter_ = f;
    bentProgress_ = currWarpProgress;
    bentRadio_ = middleRadio;
    bentHeight_ = height;
    ++meshWrites_;
}

// ---- Sound and vibration ----------------------------------------------------

void Film::StartFilmSound() {
    // A stop still waiting from a slower moment would otherwise cut the sound in the middle of the
    // stroke.
    CancelInvoke("StopFilmSound");
    if (isPlaySound) return;
    isPlaySound = true;
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->PlayLoopSound(SenseManager::SoundType::Film);
}

// Cancelling first restarts the wait, so the loop ends 0.15 seconds after the latest request, and
// a quick pause does not break the sound.
void Film::StopFilmSoundLater() {
    CancelInvoke("StopFilmSound");
    Invoke("StopFilmSound", kSoundStopDelay, [this] { StopFilmSound(); });
}

void Film::StopFilmSound() {
    if (!isPlaySound) return;
    isPlaySound = false;
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->StopLoopSound();
}

void Film::StopVibration() {
    if (!isVibrate) return;
    isVibrate = false;
    if (SenseManager* s = SenseManager::InstanceOrNull()) s->StopVibrate();
}

void Film::OnFinished() {
    Part::OnFinished();
    isPointDown = false;
    // The part is done, so the sound stops at once and the delayed stop is no longer needed.
    CancelInvoke("StopFilmSound");
    StopFilmSound();
    StopVibration();
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) {
        g->HideGuide(GuidePanel::GuideType::rubItem);
        g->HideGuide(GuidePanel::GuideType::Arrow);
    }
}

// Jumps to the finished look from whichever stage the film is in: flat, at rest, the good film
// shown and the bubbles hidden. It does nothing before a successful start or after the end.
void Film::TestPassPart() {
    Part::TestPassPart();
    if (isFinish || !isStartSuccess) return;
    // The fly-in has to be stopped before the pose is set, or it would go on moving the film and
    // its end would put the state back to good.
    tw::Kill(transform());
    transform()->SetLocalPosition(oriPos);
    transform()->SetLocalRotation(oriRot);
    transform()->SetLocalScale(Vec3(1));
    currWarpProgress = endWarpProgress = 0;
    currMeshFilter = meshFilterGood;
    currSharedMesh = sharedMeshGood;
    // WarpMesh picks the animator by state, so the state has to leave bad before the flat pose is
    // applied.
    currState = state::good;
    WarpMesh(endWarapMiddleRadio, 0);
    if (engine::GameObject* g = goodFilm.Get()) g->SetActive(true);
    if (engine::GameObject* g = badFilm.Get()) g->SetActive(false);
    for (Bubble& bub : bubbles)
        if (engine::GameObject* go = bub.bubble.Get()) go->SetActive(false);
    currState = state::bubbles;
    OnFinished();
}

}  // namespace game
