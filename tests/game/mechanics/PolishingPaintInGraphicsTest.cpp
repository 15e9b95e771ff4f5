// The display-only polishing view: its worn maps are copied into render
// textures, the worn colour sampled every compress-th texel, and it neither
// takes touches nor finishes, however long it is rubbed.
#include "game/mechanics/PolishingPaintInGraphics.h"

#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;

namespace {

// Width and height are separate so that a map that is not square, like the 10 x 6 one below, shows
// up a swap of the two.
std::shared_ptr<engine::Texture> Flat(int w, int h, engine::Color32 c) {
    auto t = std::make_shared<engine::Texture>(w, h, engine::TextureFormat::RGBA32, false);
    t->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(w) * h, c));
    return t;
}

class PolishingPaintInGraphicsTest : public MechanicsFixture {};

TEST_F(PolishingPaintInGraphicsTest, CopiesTheWornMapsAndNeverFinishes) {
    auto* view = AddPart<game::PolishingPaintInGraphics>("DoorView", 1, game::PartType::Part01, {0, 0, 0});
    // Both maps are set before Begin, because the render textures are expected right after it.
    // Their sizes differ, so each copy has to take its size from its own map.
    view->rustMainTexture = Flat(10, 6, {120, 80, 50, 255});
    view->rustMetalTexture = Flat(8, 8, {10, 10, 10, 40});
    Begin({{0, 1}, {1, 0}}, {{game::PartType::Part01}});

    ASSERT_NE(view->mainRenderTexture, nullptr);
    ASSERT_NE(view->metalRenderTexture, nullptr);
    EXPECT_EQ(view->mainRenderTexture->Width(), 10);
    EXPECT_EQ(view->mainRenderTexture->Height(), 6);
    EXPECT_EQ(view->metalRenderTexture->Width(), 8);
    EXPECT_EQ(view->mainRenderTexture->GetPixel32(3, 3), (engine::Color32{120, 80, 50, 255}));
    // Counting from texel 0, columns 0, 4 and 8 and rows 0 and 4 are sampled: a last step that is
    // only partly filled still gives a colour.
    EXPECT_EQ(view->compressPixels.size(), 3u * 2u) << "every 4th texel of 10 x 6";
    EXPECT_TRUE(view->isBroken);

    const engine::Vec2 at = ScreenOf({0, 0, 0});
    Hold(at, 5);
    MoveTo(at, at + engine::Vec2(200, 120), 60);
    Release(at + engine::Vec2(200, 120));
    // The further 60 frames give a delayed finish time to show itself after the release.
    StepFrames(60);
    EXPECT_FALSE(view->IsFinish());
    EXPECT_FALSE(group->isSuccess);
}

TEST_F(PolishingPaintInGraphicsTest, MissingWornMapsAreAnErrorNamingThePart) {
    auto* view = AddPart<game::PolishingPaintInGraphics>("DoorView", 1, game::PartType::Part01, {0, 0, 0});
    // The capture has to exist before Begin, as the error is logged while the part is being set
    // up.
    engine::LogCapture log;
    Begin({{0, 1}, {1, 0}}, {{game::PartType::Part01}});
    EXPECT_EQ(view->mainRenderTexture, nullptr);
    bool named = false;
    for (auto& l : log.Lines(engine::LogLevel::Error)) named = named || l.find("DoorView") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
