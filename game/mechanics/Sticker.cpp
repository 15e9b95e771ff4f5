/*
 * Lets a dragged picture be previewed on a part's surface and stamped there on release. Init picks
 * and prepares the picture, then OnStart builds two equally sized surfaces: the one on show and a
 * copy of it as last committed. Drag and release calls both end in Paint1, which wipes the old
 * preview from the committed copy before drawing. A preview touches only the shown surface, while
 * a stamp is copied into the committed one too. Outside the preview rectangle the two therefore
 * match. Finishing the part wipes any leftover preview and hides the guide arrow.
 */
#include "game/mechanics/Sticker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/MainCamera.h"
#include "game/progress/LevelController.h"

namespace game {

using engine::Color32;
using engine::RectInt;
using engine::Texture;
using engine::Vec3;

namespace {
constexpr int kFallbackSurface = 256;  // a surface without a texture is stamped at this size
}

// Width and height swap: a 2 x 3 model gives a 3 x 2 picture, whose texel (0, 0) reads model texel
// (1, 0), index 1, and whose texel (2, 1) reads (0, 2), index 4.
std::shared_ptr<Texture> Sticker::QuarterTurn(const Texture& model) {
    const int w = model.Width(), h = model.Height();
    auto out = std::make_shared<Texture>(h, w, engine::TextureFormat::RGBA32, false);
    out->SetName(model.Name() + " (turned)");
    out->filterMode = model.filterMode;
    out->wrapMode = engine::WrapMode::Clamp;
    const std::vector<Color32>& src = model.Pixels32();
    std::vector<Color32> px(src.size());
    // Out texel (i, j), i < h and j < w, reads model texel (w - 1 - j, i): inside the model for any size.
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < h; ++i)
            px[static_cast<size_t>(j) * h + i] = src[static_cast<size_t>(i) * w + (w - 1 - j)];
    out->SetPixels32(px);
    out->Apply(false);
    return out;
}

std::shared_ptr<Texture> Sticker::HalfAlpha(const Texture& picture) {
    auto out = std::make_shared<Texture>(picture.Width(), picture.Height(), engine::TextureFormat::RGBA32, false);
    out->SetName(picture.Name() + " (preview)");
    out->filterMode = picture.filterMode;
    out->wrapMode = engine::WrapMode::Clamp;
    std::vector<Color32> px = picture.Pixels32();
    // Integer halving rounds down: 255 becomes 127, and an alpha of 1 becomes 0.
    for (Color32& c : px) c.a = static_cast<uint8_t>(c.a / 2);
    out->SetPixels32(px);
    out->Apply(false);
    return out;
}

// Null choices are dropped before indexing, so a picture that failed to load shifts which one a
// level part gets but never yields null while another is usable.
std::shared_ptr<Texture> Sticker::PictureFor(int levelPart, const std::shared_ptr<Texture>& model,
                                             const std::vector<std::shared_ptr<Texture>>& choices) {
    std::vector<std::shared_ptr<Texture>> usable;
    for (const auto& c : choices)
        if (c) usable.push_back(c);
    if (usable.empty()) return model;
    const size_t n = usable.size();
    // The second modulo keeps a negative id in range: with n = 3, -1 % 3 is -1, plus 3 is 2, so
    // index 2 is taken; id 4 gives 1.
    return usable[static_cast<size_t>(((levelPart % static_cast<int>(n)) + static_cast<int>(n)) % static_cast<int>(n))];
}

void Sticker::Init() {
    Part::Init();
    stamps_ = 0;
    lastTouch_.reset();
    preview_ = {};
    if (!LevelController::IsBroken(partType)) return;
    if (!paintTextureModels.empty() && std::find(paintTextureModels.begin(), paintTextureModels.end(), nullptr) !=
                                           paintTextureModels.end())
        engine::Log::Error("Sticker '{}': a picture of paintTextureModels did not load; it is passed over", Name());
    // The choice overwrites paintTextureModel. It is null only when there is neither a usable
    // choice nor a single model, the case caught next.
    if (auto chosen = PictureFor(LevelController::GetCurrLevelPart(), paintTextureModel, paintTextureModels))
        paintTextureModel = chosen;
    if (!paintTextureModel) {
        engine::Log::Error("Sticker '{}': no picture (paintTextureModel); nothing can be stamped", Name());
        paintTexture = paintTexture_Transparent = nullptr;
        return;
    }
    paintTexture = QuarterTurn(*paintTextureModel);
    // Made from the turned picture, not the model, so preview and stamp share size and orientation
    // and land on the same rectangle.
    paintTexture_Transparent = HalfAlpha(*paintTexture);
}

void Sticker::OnStart() {
    Part::OnStart();
    if (!isStartSuccess) return;
    if (LevelHud* hud = BenchScreens::CurrentHud()) hud->ShowStickItem(this);
    engine::MeshRenderer* first = meshRenderers.empty() ? nullptr : meshRenderers.front().Get();
    std::shared_ptr<Texture> surface;
    if (first && first->GetMaterial()) surface = first->GetMaterial()->MainTexture();
    if (!first) engine::Log::Error("Sticker '{}': no renderer shows the stickers (meshRenderers)", Name());
    const int w = surface ? surface->Width() : kFallbackSurface;
    const int h = surface ? surface->Height() : kFallbackSurface;
    _renderTexture = std::make_shared<engine::RenderTexture>(w, h, 32);
    _renderTexture->SetName(Name() + " stickers");
    _renderTexture->wrapMode = engine::WrapMode::Clamp;
    if (surface)
        engine::Graphics::Blit(*surface, *_renderTexture);
    else {
        _renderTexture->Fill(engine::Color::White());
        _renderTexture->Apply(false);
    }
    // Must follow the copy above, since it replaces the main texture that was read as the surface.
    // All the renderers share one texture, so a stamp shows on each of them.
    for (auto& r : meshRenderers)
        if (engine::MeshRenderer* mr = r.Get())
            if (engine::Material* m = mr->GetMaterial()) m->SetMainTexture(_renderTexture);
    // Same size as the shown surface: Restore and Paint1 copy rows between the two using a single
    // width for both offsets.
    _lastRenderTexture = std::make_shared<engine::RenderTexture>(w, h, 32);
    _lastRenderTexture->SetPixels32(_renderTexture->Pixels32());
    _lastRenderTexture->Apply(false);
    preview_ = {};
}

void Sticker::Restore(RectInt area) {
    if (!_renderTexture || !_lastRenderTexture) return;
    // A preview near an edge reaches past the surface, and its rectangle is stored unclipped;
    // clipping here keeps the row copies inside both buffers. An empty rectangle ends the call, so
    // callers need not check for a preview.
    area = area.Intersect({0, 0, _renderTexture->Width(), _renderTexture->Height()});
    if (area.Empty()) return;
    const int w = _renderTexture->Width();
    const std::vector<Color32>& from = _lastRenderTexture->Pixels32();
    Color32* to = _renderTexture->MutablePixels();
    for (int y = area.y; y < area.YMax(); ++y)
        std::copy_n(from.begin() + static_cast<long>(y) * w + area.x, area.width,
                    to + static_cast<long>(y) * w + area.x);
    _renderTexture->MarkDirty(area);
    _renderTexture->Apply(false);
}

bool Sticker::Paint1(bool isTemp, const Vec3& screenPos) {
    if (!_renderTexture || !paintTexture) return false;
    // The preview drawn last comes off first, before a preview and before a stamp alike:
    // a stamp over it would bake it in twice.
    Restore(preview_);
    preview_ = {};
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screenPos), hit)) return false;
    // The ray's hit must be one of this part's colliders, so anything hit in front of them blocks
    // the sticker. The old preview is already gone by then, so dragging off the part clears it.
    const bool ours = std::any_of(colliders.begin(), colliders.end(),
                                  [&](const engine::Ref<engine::Collider>& c) { return c.Get() == hit.collider; });
    if (!ours) return false;
    const Texture& picture = isTemp ? *paintTexture_Transparent : *paintTexture;
    const int W = _renderTexture->Width(), H = _renderTexture->Height();
    // Odd sizes split unevenly: with W = H = 256, a 65 x 65 picture at (0.5, 0.5) starts at x =
    // 128 - 32 = 96 and y = 128 - 33 = 95.
    const int w = picture.Width(), h = picture.Height();
    // Centred on the hit's texture coordinates (texel rows count from the bottom).
    const RectInt rect{static_cast<int>(std::lround(hit.textureCoord.x * W)) - w / 2,
                       static_cast<int>(std::lround(hit.textureCoord.y * H)) - (h - h / 2), w, h};
    engine::Graphics::DrawTexture(*_renderTexture, rect, picture, true);
    if (isTemp) {
        preview_ = rect;
        return true;
    }
    // Copying just the stamped rectangle is enough, because the two surfaces already agree
    // everywhere else once the preview is off.
    const RectInt area = rect.Intersect({0, 0, W, H});
    if (!area.Empty()) {
        const std::vector<Color32>& from = _renderTexture->Pixels32();
        Color32* to = _lastRenderTexture->MutablePixels();
        for (int y = area.y; y < area.YMax(); ++y)
            std::copy_n(from.begin() + static_cast<long>(y) * W + area.x, area.width,
                        to + static_cast<long>(y) * W + area.x);
        _lastRenderTexture->MarkDirty(area);
        _lastRenderTexture->Apply(false);
    }
    ++stamps_;
    return true;
}

bool Sticker::OnDragSticker(const Vec3& screenPos) {
    if (!isStartSuccess || isFinish) return false;
    // Recorded even when the touch misses the part, so letting go off the part retries that miss
    // and stamps nothing.
    lastTouch_ = screenPos;
    return Paint1(true, screenPos);
}

void Sticker::OnPointUpSticker() {
    if (!isStartSuccess || isFinish) return;
    // A picture let go without having been dragged has no place to go.
    if (lastTouch_ && Paint1(false, *lastTouch_)) HideHint();
    // Cleared whether or not the stamp landed, so a later release without a drag cannot repeat it.
    lastTouch_.reset();
}

// Projects each collider's bounds to a screen rectangle, then casts rays through a grid inside it.
// The output is written only when a spot is found.
bool Sticker::OpenSpot(Vec3& screen) const {
    engine::Camera* cam = MainCamera::SceneCamera();
    if (!cam) return false;
    bool found = false;
    float best = 0;
    for (const auto& ref : colliders) {
        const engine::Collider* c = ref.Get();
        if (!c) continue;
        // Sample the collider's screen rectangle: the back cover or the stand may hide parts of it.
        const engine::Bounds b = c->WorldBounds();
        Vec3 lo(1e9f), hi(-1e9f);
        // The bits of k pick the corner: k = 5 (binary 101) takes max x, min y, max z.
        for (int k = 0; k < 8; ++k) {
            const Vec3 mn = b.Min(), mx = b.Max();
        const Vec3 corner(k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z);
            const Vec3 p = cam->WorldToScreenPoint(corner);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const Vec3 mid = (lo + hi) * 0.5f;
        constexpr int kSteps = 24;
        // Running from 1 to 23 leaves out the rectangle's rim and gives 23 x 23 samples per
        // collider.
        for (int i = 1; i < kSteps; ++i)
            for (int j = 1; j < kSteps; ++j) {
                const Vec3 p(lo.x + (hi.x - lo.x) * i / kSteps, lo.y + (hi.y - lo.y) * j / kSteps, 0);
                const float d = glm::length(glm::vec2(p.x - mid.x, p.y - mid.y));
                // The cheap distance test comes before the ray cast. The best distance carries
                // over between colliders, each measured from its own middle, and a tie keeps the
                // earlier point.
                if (found && d >= best) continue;
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(cam->ScreenPointToRay(p), hit) || hit.collider != c) continue;
                found = true;
                best = d;
                screen = p;
            }
    }
    return found;
}

void Sticker::OnStickItemShown(const Vec3& pictureScreenPos) {
    if (!isGuide || !isStartSuccess || isFinish) return;
    GuidePanel* g = GuidePanel::Get();
    engine::Camera* cam = MainCamera::SceneCamera();
    Vec3 spot;
    if (!g || !cam || !OpenSpot(spot)) return;
    // OpenSpot gives only a screen point, so the ray is cast again for the scene point the arrow
    // ends at.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(spot), hit)) return;
    // The arrow takes scene points: the picture's point is put at the spot's depth.
    const float depth = cam->WorldToScreenPoint(hit.point).z;
    const Vec3 from = cam->ScreenToWorldPoint(Vec3(pictureScreenPos.x, pictureScreenPos.y, depth));
    g->ShowGuide(GuidePanel::GuideType::Arrow, from, hit.point, false);
    hinting_ = true;
}

void Sticker::HideHint() {
    // Hides the arrow only if this sticker showed it.
    if (!hinting_) return;
    hinting_ = false;
    if (GuidePanel* g = GuidePanel::Get()) g->HideGuide(GuidePanel::GuideType::Arrow);
}

void Sticker::HideBottomItem() {
    if (!isStartSuccess || isFinish) return;
    OnFinished();
}

void Sticker::OnFinished() {
    HideHint();
    // A drag may still be open when the part finishes; wiping its preview first leaves only
    // committed stamps on the surface.
    Restore(preview_);
    preview_ = {};
    lastTouch_.reset();
    Part::OnFinished();
}

void Sticker::TestPassPart() {
    Part::TestPassPart();
    if (!isStartSuccess || isFinish) return;
    if (LevelHud* hud = BenchScreens::CurrentHud()) hud->HideBottomItem();
    OnFinished();
}

}  // namespace game
