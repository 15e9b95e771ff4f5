/*
 * Adapts layouts made for a reference screen to other shapes. The functions in fit do the
 * arithmetic on plain numbers, and the components feed them the world's screen size and apply the
 * result. A factor of 1 means the reference shape; below 1 the screen is narrower and items
 * shrink, above 1 it is wider and the grids spread their columns instead.
 */
#include "game/ui/ScreenFit.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/base/ConstantVar.h"

namespace game {

namespace fit {

float AspectFactor(float widthPx, float heightPx) {
    // An unknown screen size counts as the reference shape, so nothing gets fitted.
    if (widthPx <= 0 || heightPx <= 0) return 1.0f;
    return (widthPx / heightPx) / (ConstantVar::Screen::Width / ConstantVar::Screen::Height);
}

float SpreadSpacing(float aspect, float cellWidth, int columns, float reservedWidth, float offset) {
    // Keeps the divisor at 1 or more.
    if (columns < 0) columns = 0;
    // Shares the free width among the gaps between columns and at both edges. At aspect 1.25 the
    // width is 900; three columns of 200 leave 300 for four gaps, 75 each.
    return offset + (aspect * ConstantVar::Screen::Width - reservedWidth - cellWidth * static_cast<float>(columns)) /
                        static_cast<float>(columns + 1);
}

float StoreButtonOffset(float aspect, float w) {
    // Centre offset for two buttons of width w with three equal gaps. At aspect 1 and w 240 the
    // gaps are 80, so the centres lie 160 either side of the middle.
    return ((aspect * ConstantVar::Screen::Width - 2.0f * w) / 3.0f + w) * 0.5f;
}

float BannerHeight(float dpi, float safeAreaBottomPx, float heightPx) {
    if (heightPx <= 0) return 0.0f;
    // Turns 55 units at 160 dpi into pixels, adds the safe area and rescales to the reference
    // height. Rounding down happens before doubling, so the result is an even whole number.
    return 2.0f * std::floor(((dpi / 160.0f) * 55.0f + safeAreaBottomPx) * ConstantVar::Screen::Height / heightPx);
}

}  // namespace fit

namespace {
float WorldAspect(const engine::Component* c) {
    const engine::World* w = c->gameObject()->GetWorld();
    return fit::AspectFactor(static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight));
}
// The HUD grid's share of the reference width: the canvas's own width over 720
// when a scaler lays it out (a canvas that matches the width stays 720 wide on
// every shape, so nothing needs fitting), else the screen's aspect factor.
float CanvasWidthFactor(const engine::Component* c) {
    const engine::World* w = c->gameObject()->GetWorld();
    auto* scaler = c->gameObject()->GetComponentInParent<engine::ui::CanvasScaler>();
    if (!scaler || w->screenWidth <= 0 || w->screenHeight <= 0) return WorldAspect(c);
    const engine::Vec2 screen(static_cast<float>(w->screenWidth), static_cast<float>(w->screenHeight));
    const float scale = scaler->ComputeScale(screen);
    // Pixels over scale give the canvas width: 1080 pixels at scale 1.5 is 720, a factor of 1,
    // while at scale 1.2 it is 900, a factor of 1.25.
    return scale > 0 ? screen.x / scale / ConstantVar::Screen::Width : WorldAspect(c);
}
void SetUniformScale(engine::Component* c, float s) {
    if (c) c->gameObject()->transform()->SetLocalScale({s, s, s});
}
}  // namespace

void FitScale::Awake() {
    float a = WorldAspect(this);
    // Windows are only shrunk; on wider screens they keep their size.
    if (a >= 1.0f) return;
    for (auto& r : windowTrans) SetUniformScale(r.Get(), a);
}

void FitGameUI::Fit() {
    if (isFit) return;
    isFit = true;
    auto* grid = itemsGrid.Get();
    if (!grid) return;
    float a = CanvasWidthFactor(this);
    // Absorbs float rounding from the division by the canvas scale.
    if (std::abs(a - 1.0f) < 1e-4f) return;
    if (a < 1.0f) {
        SetUniformScale(grid, a);
    } else if (a > 1.0f) {
        grid->spacing.x = fit::SpreadSpacing(a, grid->cellSize.x, clumnNum, trashBgWidth, spacingXOffset);
    }
}

void FitStoreUI::Awake() {
    float a = WorldAspect(this);
    auto* grid = itemsGrid.Get();
    auto* unlock = unlockBtnTrans.Get();
    if (a < 1.0f) {
        SetUniformScale(grid, a);
        // Scaling the parent shrinks the button's size and its position together.
        if (unlock && unlock->gameObject()->transform()->Parent())
            unlock->gameObject()->transform()->Parent()->SetLocalScale({a, a, a});
    } else if (a > 1.0f) {
        if (grid) grid->spacing.x = fit::SpreadSpacing(a, grid->cellSize.x, columnCount, 0.0f, 0.0f);
        if (unlock) {
            float p = fit::StoreButtonOffset(a, unlock->Size().x);
            float y = unlock->AnchoredPosition().y;
            // The two buttons sit at mirrored offsets, and the ad button takes its height from the
            // unlock button.
            unlock->SetAnchoredPosition({-p, y});
            if (auto* ad = adBtnTrans.Get()) ad->SetAnchoredPosition({p, y});
        }
    }
}

void FitBanner::Start() {
    InitBannerBg();
    // Measures again after a second to pick up metrics that arrive late; the height is set
    // outright, so the second run replaces the first.
    Invoke("InitBannerBg", 1.0f, [this] { InitBannerBg(); });
}

ScreenMetrics& ScreenMetrics::Current() { return engine::ProcessState::Of<ScreenMetrics>("ScreenMetrics"); }

void FitBanner::InitBannerBg() {
    auto* bg = bannerBg.Get();
    if (!bg) return;
    const engine::World* w = gameObject()->GetWorld();
    const ScreenMetrics& m = ScreenMetrics::Current();
    bg->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical,
                                  fit::BannerHeight(m.dpi, m.safeAreaBottom, static_cast<float>(w->screenHeight)));
}

}  // namespace game
