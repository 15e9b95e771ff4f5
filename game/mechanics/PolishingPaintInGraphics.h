#pragma once
// A worn piece shown through render textures, for display only: it copies the
// worn maps into render textures and keeps a coarse sample of the worn colour,
// but handles no touches and never finishes. A level that breaks it cannot
// complete, so the level check reports that as an error.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"
#include "engine/render/Texture.h"
#include "game/appliance/Part.h"

namespace game {

class PolishingPaintInGraphics : public engine::ComponentOf<PolishingPaintInGraphics, Part> {
public:
    enum class state { polishing = 0, SelectColor = 1, paint = 2 };

    std::vector<engine::Ref<engine::MeshRenderer>> rendererArr;
    std::shared_ptr<engine::Texture> normalMainTexture;
    std::shared_ptr<engine::Texture> normalMetalTexture;
    std::shared_ptr<engine::Texture> rustMainTexture;
    std::shared_ptr<engine::Texture> rustMetalTexture;
    std::shared_ptr<engine::Texture> tileTexture;
    std::string metallicTexName = "_MetallicGlossMap";
    int compress = 4;
    state currState = state::polishing;

    // Made at Init.
    std::shared_ptr<engine::RenderTexture> mainRenderTexture;
    std::shared_ptr<engine::RenderTexture> metalRenderTexture;
    std::vector<engine::Color32> compressPixels;  // every compress-th texel of the worn colour, rows bottom up
    bool isBroken = false;

    void Init() override;
    void OnStart() override;

    static void DeclareFields(engine::reflect::RecordBuilder<PolishingPaintInGraphics>& b);
};

}  // namespace game

RB_ENUM_NAMES(game::PolishingPaintInGraphics::state, {"polishing", game::PolishingPaintInGraphics::state::polishing},
              {"SelectColor", game::PolishingPaintInGraphics::state::SelectColor},
              {"paint", game::PolishingPaintInGraphics::state::paint})
