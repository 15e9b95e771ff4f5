#pragma once
// Fitting the 720 x 1280 layout to the real screen: shrink content on screens
// narrower than 9:16, spread grid columns on wider ones, size the strip
// behind the banner ad. Each runs once, when its component wakes.
#include "engine/reflect/Reflect.h"
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace fit {
// (width / height) / 0.5625: 1 on 9:16, below 1 on taller screens.
float AspectFactor(float widthPx, float heightPx);
// Horizontal spacing that shares the free width among the gaps around columns.
float SpreadSpacing(float aspect, float cellWidth, int columns, float reservedWidth, float offset);
// Local x of the store's unlock (-p) and video (+p) buttons.
float StoreButtonOffset(float aspect, float buttonWidth);
// Banner strip height in canvas units.
float BannerHeight(float dpi, float safeAreaBottomPx, float heightPx);
}  // namespace fit

// Screen facts the banner strip needs; the platform layer sets them, once
// for the process.
struct ScreenMetrics {
    float dpi = 160.0f;
    float safeAreaBottom = 0.0f;
    static ScreenMetrics& Current();
};

class FitScale : public engine::ComponentOf<FitScale> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FitScale>& f);
    std::vector<engine::Ref<engine::ui::RectTransform>> windowTrans;
protected:
    void Awake() override;
};

class FitGameUI : public engine::ComponentOf<FitGameUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FitGameUI>& f);
    engine::Ref<engine::ui::GridLayoutGroup> itemsGrid;
    float trashBgWidth = 130.0f;
    float spacingXOffset = -4.0f;
    bool isFit = false;
    int clumnNum = 4;
    void Fit();
protected:
    void Awake() override { Fit(); }
};

class FitStoreUI : public engine::ComponentOf<FitStoreUI> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FitStoreUI>& f);
    engine::Ref<engine::ui::GridLayoutGroup> itemsGrid;
    int columnCount = 3;
    engine::Ref<engine::ui::RectTransform> unlockBtnTrans;
    engine::Ref<engine::ui::RectTransform> adBtnTrans;
protected:
    void Awake() override;
};

class FitBanner : public engine::ComponentOf<FitBanner> {
public:
    static void DeclareFields(engine::reflect::RecordBuilder<FitBanner>& f);
    engine::Ref<engine::ui::RectTransform> bannerBg;
    void InitBannerBg();
protected:
    void Start() override;
};

}  // namespace game
