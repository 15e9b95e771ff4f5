#include "game/mechanics/Sticker.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Color32;
using engine::Texture;
using engine::Vec2;
using engine::Vec3;
using game::PartType;
using game::Sticker;

namespace {

// A w x h picture whose texel (x, y) is (x, y, 7, alpha).
std::shared_ptr<Texture> Numbered(int w, int h, uint8_t alpha = 255) {
    auto t = std::make_shared<Texture>(w, h, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, alpha});
    return t;
}

TEST(StickerPictureTest, AQuarterTurnReadsInsideThePictureWhateverItsShape) {
    for (Vec2 size : {Vec2(4, 4), Vec2(6, 3), Vec2(2, 5)}) {
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        auto model = Numbered(w, h);
        auto turned = Sticker::QuarterTurn(*model);
        ASSERT_EQ(turned->Width(), h);
        ASSERT_EQ(turned->Height(), w);
        for (int j = 0; j < w; ++j)
            for (int i = 0; i < h; ++i)
                EXPECT_EQ(turned->GetPixel32(i, j), model->GetPixel32(w - 1 - j, i)) << w << "x" << h << " at " << i
                                                                                      << ", " << j;
        auto half = Sticker::HalfAlpha(*turned);
        EXPECT_EQ(half->GetPixel32(1, 1).a, 127);
        EXPECT_EQ(half->GetPixel32(1, 1).r, turned->GetPixel32(1, 1).r);
    }
}

TEST(StickerPictureTest, EachLevelPartPicksItsPictureAndALostOneIsPassedOver) {
    auto model = Numbered(2, 2), a = Numbered(3, 3), b = Numbered(4, 4), c = Numbered(5, 5);
    struct Case {
        int levelPart;
        std::vector<std::shared_ptr<Texture>> choices;
        std::shared_ptr<Texture> want;
    };
    const Case cases[] = {
        {3002, {}, model},                  // no choices: the single picture
        {3002, {a, b, c}, c},               // 3002 % 3 = 2
        {3003, {a, b, c}, a},
        {3004, {a, nullptr, b}, a},         // a picture that did not load is not counted
        {3005, {a, nullptr, b}, b},
        {-7, {a, b, c}, c},                 // no level part: still inside the list
        {3001, {nullptr, nullptr}, model},  // none loaded: the single picture
    };
    for (const Case& k : cases)
        EXPECT_EQ(Sticker::PictureFor(k.levelPart, model, k.choices), k.want) << k.levelPart << " of " << k.choices.size();
}

class StickerTest : public MechanicsFixture {
protected:
    static constexpr int kSurface = 64;
    static constexpr uint8_t kGrey = 100;

    StickerTest() {
        sticker = AddPart<Sticker>("Back", 1, PartType::Part03, {0, 0, 0});
        // A 2 x 2 panel facing the camera, its texture a flat grey.
        engine::GameObject* panel = GetWorld().CreateObject("Panel", sticker->transform());
        auto quad = engine::MeshPrimitives::Quad(Vec2(2));
        panel->AddComponent<engine::MeshFilter>()->sharedMesh = quad;
        auto mat = std::make_shared<engine::Material>("Standard");
        auto tex = std::make_shared<Texture>(kSurface, kSurface, engine::TextureFormat::RGBA32, false);
        tex->Fill(Color32{kGrey, kGrey, kGrey, 255}.ToColor());
        mat->SetMainTexture(tex);
        renderer = panel->AddComponent<engine::MeshRenderer>(mat);
        collider = panel->AddComponent<engine::MeshCollider>();
        collider->sharedMesh = quad;
        sticker->colliders.emplace_back(collider);
        sticker->meshRenderers.emplace_back(renderer);
        // Some other surface in front of the scene, not the sticker's.
        engine::GameObject* other = GetWorld().CreateObject("Other", root->transform());
        other->transform()->SetLocalPosition({3, 0, 0});
        other->AddComponent<engine::BoxCollider>()->size = Vec3(1, 1, 0.1f);
        // An 8 x 8 picture at 80 % alpha: a second blend would show.
        sticker->paintTextureModel = Numbered(8, 8, 204);
    }
    void Start() {
        Begin({{0, 1}, {1, 0}}, {{PartType::Part03}});
        ASSERT_TRUE(RunUntil([&] { return sticker->isStartSuccess; }, 60));
    }
    // The screen point over the panel's texture coordinate (u, v).
    Vec3 Over(float u, float v) const {
        const Vec2 p = ScreenOf(Vec3(-1 + 2 * u, -1 + 2 * v, 0));
        return {p.x, p.y, 0};
    }
    const std::vector<Color32>& Surface() const { return sticker->_renderTexture->Pixels32(); }
    const std::vector<Color32>& Committed() const { return sticker->_lastRenderTexture->Pixels32(); }
    int Touched() const {  // texels that differ from the plain grey
        int n = 0;
        for (const Color32& c : Surface()) n += c.r != kGrey || c.g != kGrey || c.b != kGrey;
        return n;
    }
    Color32 At(float u, float v) const {
        const int x = static_cast<int>(u * kSurface), y = static_cast<int>(v * kSurface);
        return Surface()[static_cast<size_t>(y * kSurface + x)];
    }
    // Grey under the picture's texel blended once at alpha a.
    static uint8_t Once(uint8_t src, uint8_t a) { return static_cast<uint8_t>((src * a + kGrey * (255 - a) + 127) / 255); }

    Sticker* sticker = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::MeshCollider* collider = nullptr;
};

TEST_F(StickerTest, TheStartShowsTheFaceAndPutsTheSurfaceOnEveryRenderer) {
    Start();
    EXPECT_EQ(bench->hud->currSticker, sticker);
    ASSERT_NE(sticker->_renderTexture, nullptr);
    EXPECT_EQ(sticker->_renderTexture->Width(), kSurface);
    EXPECT_EQ(renderer->GetMaterial()->MainTexture(), sticker->_renderTexture);
    EXPECT_EQ(Touched(), 0);
    EXPECT_EQ(sticker->Picture(), sticker->paintTexture);
    EXPECT_EQ(Committed(), Surface());
}

TEST_F(StickerTest, ThePreviewFollowsTheFingerAtHalfAlphaAndLeavesNoGhost) {
    Start();
    EXPECT_TRUE(sticker->OnDragSticker(Over(0.3f, 0.3f)));
    EXPECT_EQ(Touched(), 64);
    const Color32 c = At(0.3f, 0.3f);
    const uint8_t half = 204 / 2;
    EXPECT_TRUE(c.b == Once(7, half)) << int(c.b);
    EXPECT_TRUE(sticker->OnDragSticker(Over(0.7f, 0.6f)));
    EXPECT_EQ(Touched(), 64) << "the first preview is gone";
    EXPECT_EQ(At(0.3f, 0.3f).r, kGrey);
    // Off the part (another collider, then nothing at all): nothing drawn, the preview removed.
    for (Vec3 off : {Vec3(ScreenOf({3, 0, 0}), 0), Vec3(20, 1200, 0)}) {
        EXPECT_FALSE(sticker->OnDragSticker(off));
        EXPECT_EQ(Touched(), 0);
    }
    EXPECT_EQ(sticker->Stamps(), 0);
}

TEST_F(StickerTest, LettingGoStampsOnceAtFullStrengthAndOffThePartKeepsTheLastSurface) {
    Start();
    sticker->OnDragSticker(Over(0.5f, 0.5f));
    sticker->OnPointUpSticker();
    EXPECT_EQ(sticker->Stamps(), 1);
    EXPECT_EQ(Touched(), 64);
    // One blend of the 80 % picture: not the preview's half-alpha baked in under it.
    EXPECT_TRUE(At(0.5f, 0.5f).b == Once(7, 204)) << int(At(0.5f, 0.5f).b);
    EXPECT_EQ(Committed(), Surface());
    const std::vector<Color32> after = Surface();
    // A second picture dragged about and dropped beside the part.
    sticker->OnDragSticker(Over(0.2f, 0.8f));
    sticker->OnDragSticker(Vec3(20, 1200, 0));
    sticker->OnPointUpSticker();
    EXPECT_EQ(sticker->Stamps(), 1);
    EXPECT_EQ(Surface(), after);
    EXPECT_EQ(Committed(), after);
    // Let go without a drag: nothing.
    sticker->OnPointUpSticker();
    EXPECT_EQ(Surface(), after);
}

TEST_F(StickerTest, NextFinishesThePartEvenWithNothingStamped) {
    Start();
    ASSERT_EQ(bench->hud->currSticker, sticker);
    sticker->OnDragSticker(Over(0.5f, 0.5f));  // a preview still on when Next comes
    bench->hud->ClickStickUINextBtn(0);
    EXPECT_TRUE(sticker->IsFinish());
    EXPECT_EQ(sticker->Stamps(), 0);
    EXPECT_EQ(Touched(), 0) << "the preview does not stay behind";
    EXPECT_EQ(bench->hud->currSticker, nullptr);
    EXPECT_FALSE(sticker->OnDragSticker(Over(0.5f, 0.5f))) << "a finished part takes no more";
}

TEST_F(StickerTest, APartWithoutAPictureSaysSoAndStampsNothing) {
    sticker->paintTextureModel = nullptr;
    engine::LogCapture log;
    Start();
    EXPECT_FALSE(sticker->OnDragSticker(Over(0.5f, 0.5f)));
    bool said = false;
    for (const std::string& l : log.Lines(engine::LogLevel::Error)) said |= l.find("paintTextureModel") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
