/*
 * Copies two worn textures into render textures and reads a thinned grid of colours from the first
 * of them. Init does all of this work and raises isBroken, and while that flag is up OnStart stops
 * before it gives the normal maps to the renderers' materials. If either worn texture is missing,
 * both copies and the colour list stay empty.
 */
#include "game/mechanics/PolishingPaintInGraphics.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace game {

void PolishingPaintInGraphics::DeclareFields(engine::reflect::RecordBuilder<PolishingPaintInGraphics>& b) {
    b.Base<Part>()
        .Field("rendererArr", &PolishingPaintInGraphics::rendererArr)
        .Field("normalMainTexture", &PolishingPaintInGraphics::normalMainTexture)
        .Field("normalMetalTexture", &PolishingPaintInGraphics::normalMetalTexture)
        .Field("rustMainTexture", &PolishingPaintInGraphics::rustMainTexture)
        .Field("rustMetalTexture", &PolishingPaintInGraphics::rustMetalTexture)
        .Field("tileTexture", &PolishingPaintInGraphics::tileTexture)
        .Field("metallicTexName", &PolishingPaintInGraphics::metallicTexName)
        .Field("compress", &PolishingPaintInGraphics::compress)
        .Field("currState", &PolishingPaintInGraphics::currState);
}

namespace {
// The target takes the source's width and height, so Blit copies without scaling.
std::shared_ptr<engine::RenderTexture> CopyOf(const engine::Texture& src) {
    auto rt = std::make_shared<engine::RenderTexture>(src.Width(), src.Height(), 0);
    engine::Graphics::Blit(src, *rt);
    return rt;
}
}  // namespace

void PolishingPaintInGraphics::Init() {
    Part::Init();
    // The view is always the worn one: it has no steps that would clean it.
    isBroken = true;
    // Cleared before the check, so a repeated Init neither keeps old copies after a failure nor
    // appends a second set of samples.
    mainRenderTexture.reset();
    metalRenderTexture.reset();
    compressPixels.clear();
    if (!rustMainTexture || !rustMetalTexture) {
        engine::Log::Error("PolishingPaintInGraphics '{}': rustMainTexture and rustMetalTexture are both needed", Name());
        return;
    }
    mainRenderTexture = CopyOf(*rustMainTexture);
    metalRenderTexture = CopyOf(*rustMetalTexture);
    // A step of 0 would keep x and y from advancing and the loops below would never end. With
    // compress 4 a row 10 texels wide gives x = 0, 4 and 8, so a row holds the width divided by
    // the step, rounded up.
    const int step = std::max(1, compress);
    if (compress < 1) engine::Log::Warning("PolishingPaintInGraphics '{}': compress {} taken as 1", Name(), compress);
    for (int y = 0; y < rustMainTexture->Height(); y += step)
        for (int x = 0; x < rustMainTexture->Width(); x += step) compressPixels.push_back(rustMainTexture->GetPixel32(x, y));
}

void PolishingPaintInGraphics::OnStart() {
    Part::OnStart();
    if (isBroken) return;
    for (auto& ref : rendererArr)
        if (engine::MeshRenderer* r = ref.Get())
            if (engine::Material* m = r->GetMaterial()) {
                if (normalMainTexture) m->SetMainTexture(normalMainTexture);
                if (normalMetalTexture) m->SetTexture(metallicTexName, normalMetalTexture);
            }
}

}  // namespace game
