/*
 * Lets a tool rub a worn surface clean, or spray it with a chosen colour, by writing texels into
 * canvas textures that the renderers show. Init or TakeCanvases fills pieces_; OnDrag casts a ray
 * and hands the hit to PolishPoint or PaintPoint; these raise polishCount, which CheckCoverage
 * weighs against pointCount to offer the done button or end the step. stateType fixes which job
 * the part does, while currState tells whether it is working or waiting. Colliders, renderers,
 * ratios and pieces pair up by index. The turning that OnDrag asks for is carried out in OnUpdate.
 */
#include "game/mechanics/PolishingPaint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Group.h"
#include "game/base/DevSwitches.h"
#include "game/platform/BannerTrigger.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/progress/LevelController.h"
#include "game/tools/SurfaceTools.h"
#include "game/tools/ToolBase.h"
#include "game/tools/ToolController.h"

namespace game {

using engine::Color32;
using engine::Vec3;

// The strings are the keys of the stored values, so a member may be renamed freely, but its key
// may not without losing the data saved under it.
void PolishingPaint::DeclareFields(engine::reflect::RecordBuilder<PolishingPaint>& b) {
    b.Base<Part>()
        .Field("polishingToolID", &PolishingPaint::polishingToolID)
        .Field("paintingToolID", &PolishingPaint::paintingToolID)
        .Field("polisherPos", &PolishingPaint::polisherPos)
        .Field("polisherEul", &PolishingPaint::polisherEul)
        .Field("polisherToolScale", &PolishingPaint::polisherToolScale)
        .Field("painterPos", &PolishingPaint::painterPos)
        .Field("painterEul", &PolishingPaint::painterEul)
        .Field("painterToolScale", &PolishingPaint::painterToolScale)
        .Field("itemColliderArr", &PolishingPaint::itemColliderArr)
        .Field("itemRendererArr", &PolishingPaint::itemRendererArr)
        .Field("normalTexture", &PolishingPaint::normalTexture)
        .Field("oriScreenPos", &PolishingPaint::oriScreenPos)
        .Field("screenPosMinX", &PolishingPaint::screenPosMinX)
        .Field("screenPosMaxX", &PolishingPaint::screenPosMaxX)
        .Field("screenPosMinY", &PolishingPaint::screenPosMinY)
        .Field("screenPosMaxY", &PolishingPaint::screenPosMaxY)
        .Field("layerMask", &PolishingPaint::layerMask)
        .Field("radius", &PolishingPaint::radius)
        .Field("rangeRadius", &PolishingPaint::rangeRadius)
        .Field("pointCount", &PolishingPaint::pointCount)
        .Field("paintRadius", &PolishingPaint::paintRadius)
        .Field("paintRangeRadius", &PolishingPaint::paintRangeRadius)
        .Field("metallicTexName", &PolishingPaint::metallicTexName)
        .Field("normalMetallicTex", &PolishingPaint::normalMetallicTex)
        .Field("stateType", &PolishingPaint::stateType)
        .Field("paintTotalCount", &PolishingPaint::paintTotalCount)
        .Field("radiusRadioArr", &PolishingPaint::radiusRadioArr)
        .Field("sameMaterialItem", &PolishingPaint::sameMaterialItem)
        .Field("polishingItem", &PolishingPaint::polishingItem)
        .Field("paintEulXMin", &PolishingPaint::paintEulXMin)
        .Field("paintEulXMax", &PolishingPaint::paintEulXMax)
        .Field("paintEulYMin", &PolishingPaint::paintEulYMin)
        .Field("paintEulYMax", &PolishingPaint::paintEulYMax)
        .Field("paintEulZMin", &PolishingPaint::paintEulZMin)
        .Field("paintEulZMax", &PolishingPaint::paintEulZMax)
        .Field("rotateSpeedData", &PolishingPaint::rotateSpeedData)
        .Field("rotateSpeed", &PolishingPaint::rotateSpeed)
        .Field("paintMask", &PolishingPaint::paintMask);
}

namespace {

// Stamping into the copy leaves the source untouched. The filter mode carries over, but wrapping
// becomes Clamp, so filtering at one edge does not mix in texels from the opposite edge.
std::shared_ptr<engine::Texture> CopyOf(const engine::Texture& src, engine::TextureFormat format, const std::string& what) {
    auto t = std::make_shared<engine::Texture>(src.Width(), src.Height(), format, false);
    t->SetName(src.Name() + " (" + what + ")");
    t->filterMode = src.filterMode;
    t->wrapMode = engine::WrapMode::Clamp;
    t->SetPixels32(src.Pixels32());
    return t;
}

// The colour as the canvas stores it: a texture without alpha keeps every texel opaque,
// so an exact match must be opaque too or no texel would ever count as done.
Color32 Stored(const engine::Color& c, engine::TextureFormat format) {
    Color32 q = Color32::From(c);
    if (format == engine::TextureFormat::RGB24) q.a = 255;
    return q;
}

}  // namespace

// A missing renderer gives null, so callers test the result. Group members other than the primary
// return their shared material; the primary and renderers outside the group go on to GetMaterial.
engine::Material* PolishingPaint::MaterialOf(const engine::Ref<engine::MeshRenderer>& ref) const {
    engine::MeshRenderer* r = ref.Get();
    if (!r) return nullptr;
    // The group's members draw with the primary's own material; a copy of their own would split the canvas.
    if (!sameMaterialItem.empty() && sameMaterialItem.front().Get() != r)
        for (auto& s : sameMaterialItem)
            if (s.Get() == r) return r->SharedMaterial().get();
    return r->GetMaterial();
}

// An index outside the list gives 1, which leaves the configured radius unscaled.
float PolishingPaint::RatioOf(int i) const {
    return i >= 0 && i < static_cast<int>(radiusRadioArr.size()) ? radiusRadioArr[static_cast<size_t>(i)] : 1.0f;
}

// Null both for an index past the end and for a piece that got no canvas.
const StampCanvas* PolishingPaint::MainCanvas(size_t i) const {
    return i < pieces_.size() ? pieces_[i].main.get() : nullptr;
}
// Null as well for painting pieces, since only PreparePolishing makes a metallic canvas.
const StampCanvas* PolishingPaint::MetalCanvas(size_t i) const {
    return i < pieces_.size() ? pieces_[i].metal.get() : nullptr;
}

// Tells for each renderer whose canvas it uses: its own, or that of the first group member in
// itemRendererArr. With renderers 1 and 3 of four in the group, the result is {0, 1, 2, 1}. An
// owner never comes after its users, which lets the Prepare methods copy pieces_[o] in one forward
// pass.
std::vector<int> PolishingPaint::ShareOwners() {
    std::vector<int> owner(itemRendererArr.size());
    sameMaterialItemIndexList.clear();
    int first = -1;
    for (size_t i = 0; i < itemRendererArr.size(); ++i) {
        owner[i] = static_cast<int>(i);
        const engine::MeshRenderer* r = itemRendererArr[i].Get();
        const bool shared = r && std::any_of(sameMaterialItem.begin(), sameMaterialItem.end(),
                                              [r](const engine::Ref<engine::MeshRenderer>& s) { return s.Get() == r; });
        if (!shared) continue;
        sameMaterialItemIndexList.push_back(static_cast<int>(i));
        if (first < 0) first = static_cast<int>(i);
        owner[i] = first;
    }
    // One material for the group: entry 0's.
    if (!sameMaterialItem.empty())
        if (engine::MeshRenderer* primary = sameMaterialItem.front().Get()) {
            primary->GetMaterial();  // its own copy, so the piece never paints a shared asset
            for (auto& s : sameMaterialItem)
                if (engine::MeshRenderer* r = s.Get(); r && r != primary) r->SetSharedMaterial(primary->SharedMaterial());
        }
    return owner;
}

// Clears the state of the last run and readies the textures. A paint step stops early if its part
// is not broken, or if a polishing step still has to produce the surface. A polishing part that is
// not broken shows its clean textures right away, except in a bonus group.
void PolishingPaint::Init() {
    Part::Init();
    finished_ = false;
    isPointDown = false;
    isFirstPointDown = false;
    groupRotateSpeed = 0;
    polishCount = 0;
    isMulPaintColor = false;
    // The list must stay as long as itemRendererArr, because the Prepare methods and FinishPolish
    // index it by renderer without a check.
    pieces_.assign(itemRendererArr.size(), Piece{});
    if (radiusRadioArr.size() < itemRendererArr.size()) radiusRadioArr.resize(itemRendererArr.size(), 1.0f);
    if (itemColliderArr.size() != itemRendererArr.size())
        engine::Log::Error("PolishingPaint '{}': {} colliders for {} renderers; the lists must pair up", Name(),
                           itemColliderArr.size(), itemRendererArr.size());
    engine::World* w = gameObject()->GetWorld();
    // The limits are given for a 720 by 1280 screen and scaled per axis. On 1080 by 1920 both
    // factors are 1.5, so a screenPosMinX of 100 becomes 150.
    const float sx = static_cast<float>(w->screenWidth) / 720.0f;
    const float sy = static_cast<float>(w->screenHeight) / 1280.0f;
    minScreen_ = {screenPosMinX * sx, screenPosMinY * sy};
    maxScreen_ = {screenPosMaxX * sx, screenPosMaxY * sy};
    // Both steps turn about the same point of this screen, not of the 720-wide reference.
    oriScreen_ = {oriScreenPos.x * sx, oriScreenPos.y * sy, 0};
    const bool broken = LevelController::IsBroken(partType);
    ToolController* tc = ToolController::InstanceOrNull();
    if (tc) polishColor = tc->GetPolishColor();
    // Kept apart from paintRadius so that the brush switch can shrink the stamp without changing
    // the configured radius: 40 gives a stamp of 5.
    stampRadius_ = paintRadius;
    if (stateType != state::polishing) {
        currState = state::SelectColor;
        if (!broken) return;
        if (DevSwitches::Current().isPaintBrush) stampRadius_ = paintRadius / 8;
        // A polishing step before this one prepares the textures; its canvases are taken at the start.
        if (PolishingPaint* p = polishingItem.Get(); p && LevelController::IsBroken(p->partType)) return;
        PreparePaintCanvases();
        return;
    }
    // Rays must not find the surfaces to be polished before OnStart turns their colliders on.
    for (auto& c : itemColliderArr)
        if (engine::Collider* col = c.Get()) col->SetEnabled(false);
    currState = state::polishing;
    if (broken) {
        PreparePolishing();
        return;
    }
    Group* g = OwnerGroup();
    if (g && g->isBonus) return;
    for (auto& r : itemRendererArr)
        if (engine::Material* m = MaterialOf(r)) {
            if (normalTexture) m->SetMainTexture(normalTexture);
            if (normalMetallicTex) m->SetTexture(metallicTexName, normalMetallicTex);
        }
}

// Gives each owning renderer a writable copy of its worn texture, and of the metallic one if there
// is any, and points the material at them. ShareOwners comes first because it puts the group on
// one material. A renderer without a material or worn texture keeps an empty Piece, which the
// stamping code passes over.
void PolishingPaint::PreparePolishing() {
    const std::vector<int> owner = ShareOwners();
    if (Group* g = OwnerGroup()) groupOriRot = g->transform()->Rotation();
    // Read before the loop, which replaces this texture on the material. The first renderer's
    // metallic map serves as the source for all pieces.
    if (!itemRendererArr.empty())
        if (engine::Material* m = MaterialOf(itemRendererArr.front())) metallicTex = m->GetTexture(metallicTexName);
    ToolController* tc = ToolController::InstanceOrNull();
    for (size_t i = 0; i < itemRendererArr.size(); ++i) {
        engine::Material* m = MaterialOf(itemRendererArr[i]);
        if (!m) {
            engine::Log::Error("PolishingPaint '{}': renderer {} is missing", Name(), i);
            continue;
        }
        const size_t o = static_cast<size_t>(owner[i]);
        if (o != i) {
            // A Piece holds shared pointers, so this copy makes both renderers stamp into one
            // canvas.
            pieces_[i] = pieces_[o];
            continue;
        }
        Piece& p = pieces_[i];
        std::shared_ptr<engine::Texture> rusty = m->MainTexture();
        if (!rusty) {
            engine::Log::Error("PolishingPaint '{}': renderer {} has no worn texture to polish", Name(), i);
            continue;
        }
        p.main = std::make_shared<StampCanvas>(CopyOf(*rusty, engine::TextureFormat::RGB24, "polishing"));
        m->SetMainTexture(p.main->SharedTexture());
        if (metallicTex) {
            p.metal = std::make_shared<StampCanvas>(CopyOf(*metallicTex, engine::TextureFormat::RGBA32, "polishing"));
            m->SetTexture(metallicTexName, p.metal->SharedTexture());
        }
        // Set aside untouched; FinishPolish shows it in place of the stamped canvas.
        if (tc && tc->polishTexture) p.polish = CopyOf(*tc->polishTexture, engine::TextureFormat::RGBA32, "polished");
    }
}

// Serves paint steps that have no pending polishing step before them. The surface is a copy of the
// tool controller's polish texture or, with the special switch, a white square that brings its own
// texel target. With neither, the piece stays empty and takes no paint.
void PolishingPaint::PreparePaintCanvases() {
    const std::vector<int> owner = ShareOwners();
    ToolController* tc = ToolController::InstanceOrNull();
    const bool special = DevSwitches::Current().isPaintSpecial;
    for (size_t i = 0; i < itemRendererArr.size(); ++i) {
        engine::Material* m = MaterialOf(itemRendererArr[i]);
        if (!m) {
            engine::Log::Error("PolishingPaint '{}': renderer {} is missing", Name(), i);
            continue;
        }
        const size_t o = static_cast<size_t>(owner[i]);
        if (o != i) {
            pieces_[i] = pieces_[o];
            continue;
        }
        std::shared_ptr<engine::Texture> canvas;
        if (special) {
            canvas = std::make_shared<engine::Texture>(kSpecialSize, kSpecialSize, engine::TextureFormat::RGBA32, false);
            canvas->Fill(engine::Color::White());
            paintTotalCount = kSpecialCount;
        } else if (tc && tc->polishTexture) {
            canvas = CopyOf(*tc->polishTexture, engine::TextureFormat::RGBA32, "paint");
        } else {
            engine::Log::Error("PolishingPaint '{}': no polish texture to paint on", Name());
            continue;
        }
        canvas->SetName(Name() + " (paint)");
        // Canvas and material hold the same texture object, so uploaded stamps show on the piece
        // without setting it again.
        pieces_[i].main = std::make_shared<StampCanvas>(canvas);
        m->SetMainTexture(canvas);
        if (normalMetallicTex) m->SetTexture(metallicTexName, normalMetallicTex);
    }
}

// Builds the pieces from whatever the materials show now. Renderers showing the same texture
// object get one canvas: for textures A, B, A the third piece reuses the first one's. seen and
// canvases grow together, so a position found in one is valid in the other.
void PolishingPaint::TakeCanvases() {
    // After polishing, each renderer shows its clean polish texture: that is the canvas now.
    std::vector<std::shared_ptr<engine::Texture>> seen;
    std::vector<std::shared_ptr<StampCanvas>> canvases;
    pieces_.assign(itemRendererArr.size(), Piece{});
    for (size_t i = 0; i < itemRendererArr.size(); ++i) {
        engine::Material* m = MaterialOf(itemRendererArr[i]);
        std::shared_ptr<engine::Texture> t = m ? m->MainTexture() : nullptr;
        if (!t) continue;
        auto it = std::find(seen.begin(), seen.end(), t);
        if (it != seen.end()) {
            pieces_[i].main = canvases[static_cast<size_t>(it - seen.begin())];
            continue;
        }
        seen.push_back(t);
        canvases.push_back(std::make_shared<StampCanvas>(t));
        pieces_[i].main = canvases.back();
    }
}

// FinishPaint reports its end after a delay; cancelling it here keeps a reset part from being
// reported as finished.
void PolishingPaint::ResetPhase() {
    Part::ResetPhase();
    CancelInvoke("OnFinished");
    isPointDown = false;
    groupRotateSpeed = 0;
}

void PolishingPaint::OnStart() {
    Part::OnStart();
    if (BenchScreens* s = BenchScreens::Current()) s->HideSceneMask();
    if (!isStartSuccess) return;
    finished_ = false;
    ToolController* tc = ToolController::InstanceOrNull();
    // Painting fetches no tool yet; SelectColor does that once a colour is picked. If a polishing
    // step came before, its textures are ready only now, hence TakeCanvases here and not in Init.
    if (stateType != state::polishing) {
        if (PolishingPaint* p = polishingItem.Get(); p && LevelController::IsBroken(p->partType)) TakeCanvases();
        currState = state::SelectColor;
        if (LevelHud* hud = BenchScreens::CurrentHud()) hud->ShowSelectColor(this, nullptr);
        if (DevSwitches::Current().isPaintDragRotate) BindBanner();
    } else {
        currState = state::polishing;
        if (pointCount <= 0) {
            // Nothing counts toward a finish: end the step now rather than never.
            engine::Log::Warning("PolishingPaint '{}': pointCount is {}; polishing finished at once", Name(), pointCount);
            FinishPolish();
            return;
        }
        ToolBase* t = tc ? tc->GetTool(polishingToolID, polisherPos, engine::math::Euler(polisherEul), polisherToolScale)
                         : nullptr;
        currTool = t;
        // A tool of another type leaves polisher empty; it still moves and works the surface, only
        // without the polisher's effects.
        polisher = dynamic_cast<Polisher*>(t);
        if (t) {
            DoToolAppearAnima(t->transform());
            targetQua = t->transform()->Rotation();
        } else {
            engine::Log::Warning("PolishingPaint '{}': no polisher (tool {})", Name(), polishingToolID);
        }
        toolRotateSpeed = 10;
        if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->ShowGuide(GuidePanel::GuideType::freeMove);
    }
    for (auto& c : itemColliderArr)
        if (engine::Collider* col = c.Get()) col->SetEnabled(true);
}

// Takes the picked colour. From the waiting state it also fetches the spray gun, sets the texel
// target and starts the painting; during painting it only changes the colour. Polishing parts and
// finished ones ignore the call.
void PolishingPaint::SelectColor(int index) {
    ToolController* tc = ToolController::InstanceOrNull();
    const DevSwitches& dev = DevSwitches::Current();
    if (currState == state::paint) {
        // Only the developer's free colour switch offers the colours again while painting.
        selectColorIndex = index;
        if (SprayGun* g = sprayGun.Get()) g->SetColor(index);
        if (tc) paintColor = tc->GetPaintColor(index);
        paint32_ = Color32::From(paintColor);
        // The surface may now hold several colours, so FinishPaint must leave the canvas instead
        // of covering it with a texture of one colour.
        isMulPaintColor = true;
        return;
    }
    if (stateType == state::polishing || finished_) return;
    selectColorIndex = index;
    currState = state::paint;
    ToolBase* t = tc ? tc->GetTool(paintingToolID, painterPos, engine::math::Euler(painterEul), painterToolScale) : nullptr;
    currTool = t;
    sprayGun = dynamic_cast<SprayGun*>(t);
    if (t) {
        DoToolAppearAnima(t->transform());
        // Local rotation here, world rotation for polishing: OnUpdate turns the tool in the same
        // space for each state, so the two must stay matched.
        targetQua = t->transform()->LocalRotation();
    } else {
        engine::Log::Warning("PolishingPaint '{}': no spray gun (tool {})", Name(), paintingToolID);
    }
    if (SprayGun* g = sprayGun.Get()) g->SetColor(index);
    // A positive paintTotalCount is the target; otherwise painting asks for a quarter of
    // pointCount, so 4000 becomes 1000.
    pointCount = paintTotalCount > 0 ? paintTotalCount : pointCount / 4;
    polishCount = 0;
    toolRotateSpeed = 10;
    if (tc) paintColor = tc->GetPaintColor(index);
    paint32_ = Color32::From(paintColor);
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->ShowGuide(GuidePanel::GuideType::freeMove);
    if (dev.freeSetPaintColor)
        if (LevelHud* hud = BenchScreens::CurrentHud()) hud->ShowTestColorBtn();
    if (pointCount <= 0) {
        engine::Log::Warning("PolishingPaint '{}': the painting target is {}; painting finished at once", Name(), pointCount);
        FinishPaint();
    }
}

// Coverage is not tested again, because CheckCoverage offers the button only from kDoneShare on.
// While a colour is being chosen the click does nothing.
void PolishingPaint::ClickDoneBtn() {
    if (currState == state::paint)
        FinishPaint();
    else if (currState == state::polishing && !finished_)
        FinishPolish();
}

// Finger and tool are both remembered in screen space, so that OnDrag can move the tool by the
// finger's displacement and it does not jump under the finger.
void PolishingPaint::OnPointDown(const Vec3& pos) {
    if (!isStartSuccess || finished_ || currState == state::SelectColor) return;
    Part::OnPointDown(pos);
    lastMousePos = startScreenPos = pos;
    isPointDown = true;
    isFirstPointDown = true;
    if (engine::Camera* front = MainCamera::ItemCamera(); front && currTool)
        startToolScreenPosition = front->WorldToScreenPoint(currTool->transform()->Position());
}

void PolishingPaint::MoveToolTo(const Vec3& screen, engine::Camera* scene, engine::Camera* front) {
    ToolBase* t = currTool.Get();
    if (!t || !front) return;
    // At the depth the tool has now, so it slides over the piece rather than into it.
    const float depth = scene ? scene->WorldToScreenPoint(t->transform()->Position()).z : startToolScreenPosition.z;
    t->transform()->SetPosition(front->ScreenToWorldPoint(Vec3(screen.x, screen.y, depth)));
}

// Moves the tool by the finger's displacement, casts a ray and works the surface where it hits.
// Polishing and brush painting cast from the scene camera through the tool's screen point; the
// spray gun casts from the tool itself. On a miss the contact effect stops and the tool just
// follows the finger.
void PolishingPaint::OnDrag(const Vec3& pos) {
    if (!isPointDown || finished_) return;
    const engine::Vec2 moved(pos.x - startScreenPos.x, pos.y - startScreenPos.y);
    // Measured from the touch down point, not from the last call: 0.01 is the square of 0.1 screen
    // units. Closer than that, the piece stands still and no work is done.
    if (glm::dot(moved, moved) <= 0.01f) {
        groupRotateSpeed = 0;
        return;
    }
    ToolBase* t = currTool.Get();
    engine::Camera* scene = MainCamera::SceneCamera();
    engine::Camera* front = MainCamera::ItemCamera();
    if (!t || !scene || !front) return;
    const DevSwitches& dev = DevSwitches::Current();
    t->DoAction();
    SprayGun* gun = sprayGun.Get();
    if (currState == state::paint && gun) gun->PlayEffect();
    Vec3 target = startToolScreenPosition + (pos - startScreenPos);
    // std::clamp requires the lower bound not to exceed the upper one, so the configured limits
    // must be in order.
    target.x = std::clamp(target.x, minScreen_.x, maxScreen_.x);
    target.y = std::clamp(target.y, minScreen_.y, maxScreen_.y);
    target.z = startToolScreenPosition.z;
    engine::Ray ray = scene->ScreenPointToRay(target);
    if (currState == state::paint && !dev.isPaintBrush) {
        t->transform()->SetPosition(front->ScreenToWorldPoint(target));
        // The place inside the limits as 0 to 1, or 0.5 if they leave no width. With limits 100
        // and 500, a target of 200 gives fx = 0.25. Height sets the gun's x angle, while sideways
        // movement sets y and z.
        const float fx = maxScreen_.x > minScreen_.x ? (target.x - minScreen_.x) / (maxScreen_.x - minScreen_.x) : 0.5f;
        const float fy = maxScreen_.y > minScreen_.y ? (target.y - minScreen_.y) / (maxScreen_.y - minScreen_.y) : 0.5f;
        targetQua = engine::math::Euler(engine::math::Lerp(paintEulXMin, paintEulXMax, fy),
                                        engine::math::Lerp(paintEulYMin, paintEulYMax, fx),
                                        engine::math::Lerp(paintEulZMin, paintEulZMax, fx));
        // The gun works along its negative forward axis. The ray uses the tilt it has now, which
        // OnUpdate eases toward targetQua, so the paint lands where the gun visibly points.
        ray = engine::Ray(t->transform()->Position(), -t->transform()->Forward());
    }
    engine::RaycastHit hit;
    const bool hitAny = engine::Physics::Raycast(ray, hit, kRayLength, layerMask);
    if (hitAny) {
        hitInfo = hit;
        if (currState == state::paint) {
            if (gun) gun->PlayEffect();
            PaintPoint(hit);
            // PaintPoint may have ended the step and put the tool away, so finished_ is tested
            // again before effects or pose are touched.
            if (gun && !finished_) {
                gun->PlayHitEffect();
                gun->SetPsPos(hit.point);
            }
            if (dev.isPaintBrush && !finished_) {
                t->transform()->SetPosition(hit.point);
                targetQua = engine::math::LookRotation(hit.normal);
            }
        } else if (currState == state::polishing) {
            t->transform()->SetPosition(hit.point);
            targetQua = engine::math::LookRotation(hit.normal);
            PolishPoint(hit);
        }
    } else if (currState == state::polishing) {
        if (Polisher* p = polisher.Get()) p->StopEffect();
        MoveToolTo(target, scene, front);
    } else if (currState == state::paint) {
        if (gun) gun->StopHitEffect();
        if (dev.isPaintBrush) MoveToolTo(target, scene, front);
    }
    lastMousePos = pos;
    // A finish during this call has cleared isPointDown and the speed, and must not be
    // overwritten. The turn grows with the distance from oriScreen_.x: 150 units to the right with
    // rotateSpeedData 0.2 gives 30 degrees per second, and to the left the sign flips.
    if (isPointDown) groupRotateSpeed = (pos.x - oriScreen_.x) * rotateSpeedData;
}

// Applies each frame what the touch handlers asked for. The banner's spin runs on without a finger
// on the piece; the group's turn and the easing of the tool need isPointDown.
void PolishingPaint::OnUpdate() {
    const float dt = engine::Time::DeltaTime();
    if (dragRotate_ && !finished_) {
        // The fling dies away; past a fifth of a second per frame it stops rather than swinging back.
        currentAngleSpeed -= currentAngleSpeed * std::min(5.0f * dt, 1.0f);
        // In a frame of 0.02 s a speed of 100 first drops to 90, then adds 1.8 degrees.
        currentAngle += currentAngleSpeed * dt;
        if (Group* g = OwnerGroup()) g->transform()->SetLocalEulerAngles(Vec3(0, currentAngle, 0));
    }
    if (!isPointDown) return;
    if (Group* g = OwnerGroup(); g && groupRotateSpeed != 0) {
        engine::Transform* gt = g->transform();
        // Multiplying from the left turns the group about its parent's y axis, so a tilt of its
        // own does not tip the axis.
        gt->SetLocalRotation(glm::angleAxis(glm::radians(groupRotateSpeed * dt), Vec3(0, 1, 0)) * gt->LocalRotation());
    }
    ToolBase* t = currTool.Get();
    if (!t) return;
    // The cap lets a long frame land on the target instead of passing it: at speed 10, 0.02 s
    // covers a fifth of the remaining turn and 0.15 s all of it.
    const float k = std::min(toolRotateSpeed * dt, 1.0f);
    if (currState == state::polishing)
        t->transform()->SetRotation(glm::slerp(t->transform()->Rotation(), targetQua, k));
    else if (currState == state::paint)
        t->transform()->SetLocalRotation(glm::slerp(t->transform()->LocalRotation(), targetQua, k));
}

// The index found is also the index into pieces_; a null or foreign collider gives -1, which
// callers must test first.
int PolishingPaint::PieceOf(const engine::Collider* c) const {
    if (!c) return -1;
    for (size_t i = 0; i < itemColliderArr.size(); ++i)
        if (itemColliderArr[i].Get() == c) return static_cast<int>(i);
    return -1;
}

// Stamps the polish colour around the hit, carries finished texels over to the metallic copy and
// adds the newly counted ones to polishCount. If nothing was counted, or the collider belongs to
// no piece, the polisher's effect stops.
void PolishingPaint::PolishPoint(const engine::RaycastHit& hit) {
    const int i = PieceOf(hit.collider);
    bool changed = false;
    if (i >= 0 && pieces_[static_cast<size_t>(i)].main) {
        Piece& p = pieces_[static_cast<size_t>(i)];
        engine::Texture* tex = p.main->Texture();
        const engine::Vec2 c = p.main->TexelOf(hit.textureCoord);
        const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
        int mx = cx, my = cy;
        // The two textures may differ in size, so the hit is turned into texels for each of them
        // separately.
        if (p.metal) {
            const engine::Vec2 m = p.metal->TexelOf(hit.textureCoord);
            mx = static_cast<int>(m.x);
            my = static_cast<int>(m.y);
        }
        const float ratio = RatioOf(i);
        // Scaled per piece and rounded down: a radius of 15 with ratio 0.5 gives 7.
        const int r = static_cast<int>(std::floor(static_cast<float>(radius) * ratio));
        const int q = static_cast<int>(std::floor(static_cast<float>(rangeRadius) * ratio));
        polish32_ = Stored(polishColor, tex->Format());
        const PolishStampRule rule{polish32_};
        // The metallic copy follows each finished texel at the same offset from its own centre, clipped to it.
        engine::Texture* metal = p.metal ? p.metal->Texture() : nullptr;
        engine::Color32* metalPx = metal ? metal->MutablePixels() : nullptr;
        const engine::Color32* base = tex->MutablePixels();
        const int w = tex->Width();
        const int mw = metal ? metal->Width() : 0, mh = metal ? metal->Height() : 0;
        const engine::Texture* clean = normalMetallicTex.get();
        // An empty box: the first texel written sets all four sides, and x1 still at -1 means none
        // was written. It is needed because writing through metalPx leaves it to this code to
        // report the changed area.
        int x0 = mw, y0 = mh, x1 = -1, y1 = -1;
        auto inner = [&](Color32& px) {
            if (!rule(px)) return false;
            if (metalPx) {
                // px must be a reference into the canvas's pixel array, as its distance from base
                // is the texel index. With w = 256, index 1034 is x 10, y 4; for a centre of (8,
                // 4) and a metallic centre of (4, 2) it lands on (6, 2).
                const long idx = static_cast<long>(&px - base);
                const int x = static_cast<int>(idx % w) - cx + mx, y = static_cast<int>(idx / w) - cy + my;
                if (x >= 0 && y >= 0 && x < mw && y < mh) {
                    // The clean map is read at the metallic copy's coordinates, so both need the
                    // same size to line up. Without a clean map, white is written.
                    metalPx[static_cast<size_t>(y) * mw + x] = clean ? clean->GetPixel32(x, y) : Color32{255, 255, 255, 255};
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
            return true;
        };
        auto outer = [&](Color32& px, float wt) { return rule(px, wt); };
        const StampResult res = p.main->Stamp(cx, cy, r, q, inner, outer);
        polishCount += res.counted;
        changed = res.counted > 0;
        if (changed) {
            p.main->Upload();
            if (metal && x1 >= 0) {
                // The box includes its last texel, hence the + 1: columns 10 to 14 are 5 wide.
                metal->MarkDirty({x0, y0, x1 - x0 + 1, y1 - y0 + 1});
                p.metal->Upload();
            }
        }
    }
    // Comes before the effects, because a finish stops them and the polisher must not start again
    // afterwards.
    CheckCoverage();
    if (finished_) return;
    if (Polisher* pol = polisher.Get()) {
        if (changed)
            pol->PlayEffect();
        else
            pol->StopEffect();
    }
}

// Counts like PolishPoint but has no metallic copy to follow. Both radii can round down to 0 for a
// small ratio, and then nothing is stamped.
void PolishingPaint::PaintPoint(const engine::RaycastHit& hit) {
    const int i = PieceOf(hit.collider);
    if (i >= 0 && pieces_[static_cast<size_t>(i)].main) {
        Piece& p = pieces_[static_cast<size_t>(i)];
        const engine::Vec2 c = p.main->TexelOf(hit.textureCoord);
        const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
        const float ratio = RatioOf(i);
        const int r = static_cast<int>(std::floor(static_cast<float>(stampRadius_) * ratio));
        const int q = static_cast<int>(std::floor(static_cast<float>(paintRangeRadius) * ratio));
        if (r + q > 0) {
            const PaintStampRule rule{paint32_};
            const engine::Texture* mask = DevSwitches::Current().isPaintSpecial ? paintMask.get() : nullptr;
            StampResult res;
            if (mask) {
                // The mask's opaque texels are kept clear of paint.
                const engine::Color32* base = p.main->Texture()->MutablePixels();
                const int w = p.main->Texture()->Width();
                auto allowed = [&](const Color32& px) {
                    const long idx = static_cast<long>(&px - base);
                    return mask->GetPixel32(static_cast<int>(idx % w), static_cast<int>(idx / w)).a < 255;
                };
                // The mask is asked first, so a masked texel never reaches the rule and keeps its
                // colour.
                res = p.main->Stamp(cx, cy, r, q, [&](Color32& px) { return allowed(px) && rule(px); },
                                    [&](Color32& px, float wt) { return allowed(px) && rule(px, wt); });
            } else {
                res = p.main->Stamp(cx, cy, r, q, rule, rule);
            }
            polishCount += res.counted;
            if (res.counted > 0) p.main->Upload();
        }
    }
    const DevSwitches& dev = DevSwitches::Current();
    // With both developer switches on, coverage is left unchecked and painting goes on until
    // something else ends it.
    if (dev.freeSetPaintColor && dev.isFreePassPart) return;
    CheckCoverage();
}

// A target of 0 or less reads as fully covered, which also avoids a division by zero. The result
// can exceed 1, as polishCount is not capped.
float PolishingPaint::Coverage() const {
    return pointCount > 0 ? static_cast<float>(polishCount) / static_cast<float>(pointCount) : 1.0f;
}

// Reaching kFinishShare ends the step by itself; below that, kDoneShare only offers the button,
// and does so again on each later check.
void PolishingPaint::CheckCoverage() {
    if (finished_) return;
    const float f = Coverage();
    if (f >= kFinishShare) {
        if (currState == state::paint)
            FinishPaint();
        else if (currState == state::polishing)
            FinishPolish();
    } else if (f >= kDoneShare) {
        if (LevelHud* hud = BenchScreens::CurrentHud()) hud->ShowDoneBtn(this);
    }
}

// Only a release that follows an accepted touch counts. A finish clears isPointDown, so lifting
// the finger afterwards does nothing.
void PolishingPaint::OnPointUp(const Vec3& pos) {
    if (!isPointDown) return;
    Part::OnPointUp(pos);
    isPointDown = false;
    groupRotateSpeed = 0;
    StopToolEffects();
    // Ring texels wait for the next finished one; the finger is off, so send them now.
    for (Piece& p : pieces_)
        if (p.main) p.main->Upload();
}

// Each reference is tested by itself, since a polishing part has no spray gun and a painting part
// no polisher.
void PolishingPaint::StopToolEffects() {
    if (ToolBase* t = currTool.Get()) t->StopAction();
    if (Polisher* p = polisher.Get()) p->StopEffect();
    if (SprayGun* g = sprayGun.Get()) g->StopEffect();
}

// The reference is dropped even if there is no controller to tell, so later drags find no tool and
// return.
void PolishingPaint::HideTool(int id) {
    if (ToolController* tc = ToolController::InstanceOrNull(); tc && currTool) tc->HideTool(id);
    currTool = nullptr;
}

// Completes what the finger missed, so that ending early with the button looks the same as full
// coverage. finished_ is set first, which makes a second call harmless.
void PolishingPaint::FinishPolish() {
    if (finished_) return;
    finished_ = true;
    for (size_t i = 0; i < itemRendererArr.size(); ++i) {
        engine::Material* m = MaterialOf(itemRendererArr[i]);
        if (!m) continue;
        // A paint step that follows finds this texture on the material in TakeCanvases and paints
        // on it.
        if (pieces_[i].polish) m->SetMainTexture(pieces_[i].polish);
        if (engine::Texture* metal = pieces_[i].metal ? pieces_[i].metal->Texture() : nullptr) {
            const engine::Texture* clean = normalMetallicTex.get();
            for (int y = 0; y < metal->Height(); ++y)
                for (int x = 0; x < metal->Width(); ++x)
                    metal->SetPixel32(x, y, clean ? clean->GetPixel32(x, y) : Color32{255, 255, 255, 255});
            metal->Apply(false);
        }
    }
    // Serves as the idle state here: OnPointDown refuses touches in it.
    currState = state::SelectColor;
    StopToolEffects();
    HideTool(polishingToolID);
    isPointDown = false;
    groupRotateSpeed = 0;
    if (BenchScreens* s = BenchScreens::Current()) s->ShowSceneMask();
    // The finish report takes the done button away with the part's icon.
    OnFinished();
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::freeMove);
}

// Stops the gun and closes the step to input at once, but reports the finish only after
// kPaintFinishDelay. ResetPhase cancels that report by its name, so the two strings must agree.
void PolishingPaint::FinishPaint() {
    if (finished_) return;
    finished_ = true;
    if (SprayGun* g = sprayGun.Get()) g->StopEffect();
    if (BenchScreens* s = BenchScreens::Current()) s->ShowSceneMask();
    ToolController* tc = ToolController::InstanceOrNull();
    // A single colour is replaced by its ready-made texture, which also covers the spots the spray
    // missed. An index outside the list leaves the painted canvas in place.
    if (!isMulPaintColor && tc && selectColorIndex >= 0 && selectColorIndex < static_cast<int>(tc->paintTextureArr.size()))
        for (auto& r : itemRendererArr)
            if (engine::Material* m = MaterialOf(r)) m->SetMainTexture(tc->paintTextureArr[static_cast<size_t>(selectColorIndex)]);
    if (ToolBase* t = currTool.Get()) t->StopAction();
    HideTool(paintingToolID);
    isPointDown = false;
    groupRotateSpeed = 0;
    UnbindBanner();
    currState = state::SelectColor;
    Invoke("OnFinished", kPaintFinishDelay, [this] { OnFinished(); });
    if (GuidePanel* g = isGuide ? GuidePanel::Get() : nullptr) g->HideGuide(GuidePanel::GuideType::freeMove);
}

// The banner's callbacks hold this pointer, so they have to be cleared before the part goes away.
void PolishingPaint::OnDestroy() {
    UnbindBanner();
    Part::OnDestroy();
}

// Sends the banner strip's touches to this part, so the piece can be spun while it is painted.
// While the strip is bound a second call does nothing; otherwise the radii would be halved again.
void PolishingPaint::BindBanner() {
    if (dragRotate_) return;
    BenchScreens* screens = BenchScreens::Current();
    BannerTrigger* banner = screens ? screens->Banner() : nullptr;
    if (!banner) {
        engine::Log::Warning("PolishingPaint '{}': isPaintDragRotate is on but there is no banner strip to drag", Name());
        return;
    }
    banner->onPointDown = [this](Vec3 p) { OnPointDownBanner(p); };
    banner->onDrag = [this](Vec3 p) { OnDragBanner(p); };
    banner->onPointUp = [this](Vec3 p) { OnPointUpBanner(p); };
    dragRotate_ = true;
    // A finer brush and a narrower tilt, so the piece is turned to the gun rather than the gun swung.
    paintRadius /= 2;
    paintRangeRadius /= 2;
    stampRadius_ /= 2;
    paintEulXMin = -30;
    paintEulXMax = -20;
    // Equal limits hold the y angle at -50 wherever the gun is on the screen.
    paintEulYMin = -50;
    paintEulYMax = -50;
    speedDataList.clear();
    currentAngleSpeed = 0;
    if (Group* g = OwnerGroup()) currentAngle = g->transform()->LocalEulerAngles().y;
}

// The guard keeps a part that did not bind the strip from wiping callbacks another part has set
// there.
void PolishingPaint::UnbindBanner() {
    if (!dragRotate_) return;
    dragRotate_ = false;
    currentAngleSpeed = 0;
    speedDataList.clear();
    BenchScreens* screens = BenchScreens::Current();
    if (BannerTrigger* banner = screens ? screens->Banner() : nullptr) {
        banner->onPointDown = nullptr;
        banner->onDrag = nullptr;
        banner->onPointUp = nullptr;
    }
}

// The width cancels out when OnDragBanner divides by it: 36 units become 54 on a 1080-wide screen,
// and 54 / 1080 is 0.05, the same as 36 / 720.
float PolishingPaint::BannerX(const Vec3& pos) const {
    return pos.x * (static_cast<float>(gameObject()->GetWorld()->screenWidth) / 720.0f);
}

// A new touch halts the spin and drops old samples, so the release measures this drag alone. The
// group's angle is read on the first touch only; from then on currentAngle is carried along here.
void PolishingPaint::OnPointDownBanner(const Vec3& pos) {
    if (!dragRotate_) return;
    if (!isInitRotate) {
        isInitRotate = true;
        if (Group* g = OwnerGroup()) currentAngle = g->transform()->LocalEulerAngles().y;
    }
    speedDataList.clear();
    currentAngleSpeed = 0;
    startPosX = BannerX(pos);
}

// Turns the movement since the last call into degrees: 54 units to the right on a 1080-wide screen
// with rotateSpeed 360 take 18 off currentAngle. One step counts for at most 300 units. OnUpdate
// passes the angle to the group.
void PolishingPaint::OnDragBanner(const Vec3& pos) {
    if (!dragRotate_) return;
    const float x = BannerX(pos);
    const float width = static_cast<float>(std::max(gameObject()->GetWorld()->screenWidth, 1));
    const float delta = std::min(std::abs(x - startPosX), 300.0f);
    const float sign = x > startPosX ? 1.0f : (x < startPosX ? -1.0f : 0.0f);
    const float s = sign * delta / width * rotateSpeed;
    // Stored with the sign in which currentAngle moves, and with the frame, so that the release
    // can leave out old samples.
    speedDataList.emplace_back(static_cast<int>(engine::Time::FrameCount()), delta > 0 ? -s : 0.0f);
    if (speedDataList.size() > kMaxSpeedSamples)
        speedDataList.erase(speedDataList.begin(), speedDataList.end() - static_cast<long>(kMaxSpeedSamples));
    currentAngleSpeed = 0;
    startPosX = x;
    currentAngle -= s;
}

// Sums the steps of the last four frames, at frame 100 those of 97 to 100. Steps of -2, -3 and -1
// give a spin of -36 degrees per second, which OnUpdate lets die away. A finger held still over
// those frames gives 0 and no spin.
void PolishingPaint::OnPointUpBanner(const Vec3& pos) {
    if (!dragRotate_) return;
    const long now = engine::Time::FrameCount();
    float sum = 0;
    for (const SpeedClass& d : speedDataList)
        if (now - d.frameCount < 4) sum += d.speed;
    currentAngleSpeed = 6.0f * sum;
    startPosX = BannerX(pos);
}

void PolishingPaint::TestPassPart() {
    if (currState == state::paint) {
        Part::TestPassPart();
        // Makes FinishPaint keep the canvas as it stands instead of laying the ready-made texture
        // over it.
        isMulPaintColor = true;
        FinishPaint();
    } else if (currState == state::polishing && isStartSuccess && !finished_) {
        // The developer pass ends polishing the way the done button does.
        Part::TestPassPart();
        FinishPolish();
    }
}

}  // namespace game
