/*
 * Checks the arithmetic that adapts layouts to the screen shape, first as plain functions, then
 * through FitScale and FitStoreUI on objects in a test world. The second part feeds in common
 * screen sizes and expects the scales and gaps that the functions give for them.
 */
#include "UIFixture.h"
#include "game/ui/ScreenFit.h"

namespace {
namespace fit = game::fit;

TEST(ScreenFitMath, FactorsAtTheCommonScreenShapes) {
    // The factor is the screen's width over height divided by 720/1280 = 0.5625: 1080/2340 is
    // 0.4615, giving 0.8205. A size of zero yields 1.
    struct Case {
        float w, h, a;
    } cases[] = {{720, 1280, 1.0f}, {1080, 1920, 1.0f}, {1080, 2340, 0.8205f}, {1536, 2048, 1.3333f}, {0, 0, 1.0f}};
    for (auto& c : cases) EXPECT_NEAR(fit::AspectFactor(c.w, c.h), c.a, 1e-3f) << c.w << "x" << c.h;
}

TEST(ScreenFitMath, StoreGridAndButtonsShareAWideScreen) {
    float a = fit::AspectFactor(1536, 2048);
    // The width is 720 x 1.3333 = 960; three 200-wide cells leave 360, shared by four gaps of 90.
    EXPECT_NEAR(fit::SpreadSpacing(a, 200, 3, 0, 0), 90.0f, 1e-3f);
    // Two 240-wide buttons on 960 units: gaps of 160, centres at +-200.
    EXPECT_NEAR(fit::StoreButtonOffset(a, 240), 200.0f, 1e-3f);
    // The HUD keeps 130 units for the bin and 4 less per gap.
    EXPECT_NEAR(fit::SpreadSpacing(a, 120, 4, 130, -4), (960.0f - 130 - 480) / 5 - 4, 1e-3f);
}

TEST(ScreenFitMath, BannerStripHeight) {
    EXPECT_FLOAT_EQ(fit::BannerHeight(160, 0, 1280), 110.0f);
    // 255 x 1280 / 2340 is 139.49, floored to 139 and doubled to 278.
    EXPECT_FLOAT_EQ(fit::BannerHeight(480, 90, 2340), 2.0f * std::floor((165.0f + 90.0f) * 1280.0f / 2340.0f));
}

// The components on a world of each screen size.
class ScreenFitTest : public uitest::UITest {};

TEST_F(ScreenFitTest, DialogsShrinkOnTallScreensAndGridsSpreadOnWideOnes) {
    struct Case {
        int w, h;
        float windowScale, storeSpacing;
    } cases[] = {{1080, 1920, 1.0f, 5.0f}, {1080, 2340, 0.8205f, 5.0f}, {1536, 2048, 1.0f, 90.0f}};
    for (auto& c : cases) {
        W().screenWidth = c.w;
        W().screenHeight = c.h;
        engine::GameObject* root = W().CreateObject("Fit");
        // Kept asleep until the fields are set; the results are read right after activation, with
        // no frame stepped.
        root->SetActive(false);
        engine::GameObject* window = W().CreateObject("Window", root->transform());
        auto* windowRect = window->AddComponent<engine::ui::RectTransform>();
        root->AddComponent<game::FitScale>()->windowTrans = {windowRect};
        engine::GameObject* grid = W().CreateObject("Grid", root->transform());
        grid->AddComponent<engine::ui::RectTransform>();
        auto* g = grid->AddComponent<engine::ui::GridLayoutGroup>();
        g->cellSize = {200, 200};
        g->spacing = {5, 5};
        root->AddComponent<game::FitStoreUI>()->itemsGrid = g;
        root->SetActive(true);
        EXPECT_NEAR(window->transform()->LocalScale().x, c.windowScale, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(g->spacing.x, c.storeSpacing, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(grid->transform()->LocalScale().x, std::min(c.windowScale, 1.0f), 1e-3f);
        W().DestroyImmediate(root);
    }
}

}  // namespace
