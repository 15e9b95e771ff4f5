#pragma once
// A part that takes stickers: the HUD shows the picture, the player drags it
// over the part (a half-transparent preview follows the finger on the part's
// surface) and lets go to stamp it; any number of stamps, Next finishes.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/Geometry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ResourceFields.h"
#include "engine/render/Texture.h"
#include "game/appliance/BenchScreens.h"
#include "game/appliance/Part.h"

namespace game {

class Sticker : public engine::ComponentOf<Sticker, Part>, public StickerPart {
public:
    Sticker() = default;

    std::vector<engine::Ref<engine::Collider>> colliders;        // the surfaces that take the sticker
    std::vector<engine::Ref<engine::MeshRenderer>> meshRenderers;  // show the stamped surface; the first sizes it
    std::shared_ptr<engine::Texture> paintTextureModel;           // the picture as authored
    // Pictures to pick from, one per level part (by its id), so the same back gets a
    // different sticker from one level part to the next; empty keeps paintTextureModel.
    std::vector<std::shared_ptr<engine::Texture>> paintTextureModels;
    std::shared_ptr<engine::Texture> paintTexture;                // a quarter turn round
    std::shared_ptr<engine::Texture> paintTexture_Transparent;    // the same at half alpha
    std::shared_ptr<engine::RenderTexture> _renderTexture;        // the surface being stamped
    std::shared_ptr<engine::RenderTexture> _lastRenderTexture;    // the surface as last committed

    void Init() override;
    void OnStart() override;
    void OnFinished() override;
    void TestPassPart() override;

    // StickerPart, for the HUD's sticker face.
    bool OnDragSticker(const engine::Vec3& screenPos) override;
    void OnPointUpSticker() override;
    void HideBottomItem() override;
    std::shared_ptr<engine::Texture> Picture() const override { return paintTexture; }
    // On a guide part: the arrow from the face's picture to an open spot of the surface.
    void OnStickItemShown(const engine::Vec3& pictureScreenPos) override;
    // A screen point over one of the part's own colliders, the nearest to their middle; false when none shows.
    bool OpenSpot(engine::Vec3& screen) const;

    // Draws the picture at the touch (a preview when isTemp, else a stamp that stays);
    // false when the touch is not over one of the part's colliders.
    bool Paint1(bool isTemp, const engine::Vec3& screenPos);
    int Stamps() const { return stamps_; }

    // The picture turned a quarter turn: texel (i, j) = model (W - 1 - j, i), for any
    // size (the turned picture is as wide as the model is high).
    static std::shared_ptr<engine::Texture> QuarterTurn(const engine::Texture& model);
    static std::shared_ptr<engine::Texture> HalfAlpha(const engine::Texture& picture);
    // The picture a level part stamps: one of the choices by the level part's id, else the single model.
    static std::shared_ptr<engine::Texture> PictureFor(int levelPart, const std::shared_ptr<engine::Texture>& model,
                                                       const std::vector<std::shared_ptr<engine::Texture>>& choices);

    static void DeclareFields(engine::reflect::RecordBuilder<Sticker>& b) {
        b.Base<Part>()
            .Field("colliders", &Sticker::colliders)
            .Field("meshRenderers", &Sticker::meshRenderers)
            .Field("paintTextureModel", &Sticker::paintTextureModel)
            .Field("paintTextureModels", &Sticker::paintTextureModels);
    }

private:
    void Restore(engine::RectInt area);
    std::optional<engine::Vec3> lastTouch_;  // the latest touch of the current drag
    engine::RectInt preview_{0, 0, 0, 0};    // where the preview is drawn now
    int stamps_ = 0;
    bool hinting_ = false;  // the guide arrow shows
    void HideHint();
};

}  // namespace game
