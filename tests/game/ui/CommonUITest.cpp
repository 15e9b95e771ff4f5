/*
 * Tests the overlay that plays screen transitions, flies coins to the money counter and shows the
 * scene mask. The first fixture builds a small canvas by hand and wires its objects into CommonUI;
 * the tests then step frames and compare callbacks, their timing and the shown count. The second
 * fixture reuses that canvas but installs developer switches first, to check how the banner strip
 * reacts to touches.
 */
#include "UIFixture.h"
#include "engine/ui/Canvas.h"
#include "game/base/DevSwitches.h"
#include "game/platform/BannerTrigger.h"
#include "game/ui/ScreenFit.h"

namespace {
using game::CommonUI;

// The overlay with a real counter, coin template, mask and wipe on a canvas.
class CommonUITest : public uitest::UITest {
protected:
    void SetUp() override {
        engine::GameObject* canvas = W().CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        // Each child gets a RectTransform before any other UI component, and the caller adds the
        // rest.
        auto add = [&](const char* name, engine::Transform* parent) {
            engine::GameObject* go = W().CreateObject(name, parent);
            go->AddComponent<engine::ui::RectTransform>();
            return go;
        };
        engine::GameObject* money = add("Money", canvas->transform());
        auto* text = add("Count", money->transform())->AddComponent<engine::ui::Text>();
        engine::GameObject* icon = add("Icon", money->transform());
        icon->AddComponent<engine::ui::Image>();
        engine::GameObject* coin = add("Coin", canvas->transform());
        coin->AddComponent<engine::ui::Image>();
        engine::GameObject* mask = add("Fade", canvas->transform());
        engine::GameObject* wipe = add("Wipe", canvas->transform());
        engine::GameObject* block = add("Block", canvas->transform());
        common = canvas->AddComponent<CommonUI>();
        common->moneyItem = money;
        common->moneyCountText = text;
        common->moneyItemIcon = icon;
        common->flyMoneyPrefab = coin;
        common->fadeMask = mask->AddComponent<engine::ui::Image>();
        common->fadeAnimaGmo = wipe;
        common->transparentMask = block;
        // Ten coins per flight fixes the share each one adds to the counter: 85 coins give 85 / 10
        // = 8.
        common->flyMoneyCount = 10;
        engine::GameObject* strip = add("BannerBg", canvas->transform());
        stripImage = strip->AddComponent<engine::ui::Image>();
        trigger = strip->AddComponent<game::BannerTrigger>();
        auto* fit = canvas->AddComponent<game::FitBanner>();
        fit->bannerBg = strip->GetComponent<engine::ui::RectTransform>();
        common->fitBanner = fit;
        common->bannerTrigger = trigger;
        // The first frame runs only after every field is wired, so the overlay starts with a
        // complete set of references.
        app.StepFrames(1);
    }
    engine::ui::Image* stripImage = nullptr;
    game::BannerTrigger* trigger = nullptr;
    // Seconds until the flag turns true, stepping frames.
    float SecondsUntil(const bool& flag, float limit = 5.0f) {
        // The flag is a reference that a callback sets while frames are stepped, so it is read
        // afresh on every pass. If it never turns true, the result is about the limit and the
        // caller's time check fails instead of the test hanging.
        float t = 0;
        while (!flag && t < limit) {
            app.StepFrames(1);
            t += app.FrameTime();
        }
        return t;
    }
};

TEST_F(CommonUITest, FadeAndWipeCallBackAtTheirMidpointsAndEnds) {
    struct Case {
        bool wipe;
        // Seconds from the start of the transition; the between callback is due at half time, 0.35
        // of 0.7 and 1.4 of 2.8.
        float between, finished;
    } cases[] = {{false, 0.35f, 0.7f}, {true, 1.4f, 2.8f}};
    for (auto& c : cases) {
        bool between = false, finished = false;
        if (c.wipe)
            common->ShowFadeAnima([&] { between = true; }, [&] { finished = true; });
        else
            common->ShowFadeMask([&] { between = true; }, [&] { finished = true; });
        EXPECT_TRUE(common->IsPlayFade());
        float tb = SecondsUntil(between);
        // The second wait begins at the midpoint, so the first has to be added to get the time
        // from the start.
        float tf = tb + SecondsUntil(finished);
        EXPECT_NEAR(tb, c.between, 0.05f) << (c.wipe ? "wipe" : "fade");
        EXPECT_NEAR(tf, c.finished, 0.07f) << (c.wipe ? "wipe" : "fade");
        EXPECT_FALSE(common->IsPlayFade());
    }
}

// The fade is asked for while the wipe still runs, so it waits as the single pending transition.
// Both together take 2.8 + 0.7 = 3.5 seconds, which fits in the 4 stepped here.
TEST_F(CommonUITest, ATransitionAskedForDuringAnotherRunsAfterItWithItsCallbacks) {
    std::vector<std::string> order;
    common->ShowFadeAnima([&] { order.push_back("wipe between"); }, [&] { order.push_back("wipe done"); });
    common->ShowFadeMask([&] { order.push_back("fade between"); }, [&] { order.push_back("fade done"); });
    EXPECT_EQ(common->PendingTransitions(), 1u);
    Step(4.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"wipe between", "wipe done", "fade between", "fade done"}));
    EXPECT_FALSE(common->IsPlayFade());
}

// Ten coins add 8 each, so the counter climbs to 80 by landings alone. The remaining 5 appear only
// when the flight ends and the counter takes the real balance of 85.
TEST_F(CommonUITest, CoinsCountUpByWholeShareAndEndOnTheTrueBalance) {
    game::CurrencyController::EarnMoney(85, false);
    common->UpdateMoneyCount(0);
    bool done = false;
    common->PlayFlyAnima({360, 640, 0}, 85, [&] { done = true; });
    int maxShown = 0;
    while (!done && app.FramesRun() < 600) {
        app.StepFrames(1);
        // The frame that finishes the flight is left out, because it already shows 85 and would
        // hide the 80 reached by coins.
        if (!done) maxShown = std::max(maxShown, common->currMoneyCount);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(maxShown, 80) << "8 per landed coin";
    EXPECT_EQ(common->currMoneyCount, 85);
}

// The money is earned up front and the flights only display it. Three may run at once and report
// their end with one callback between them; the fourth does not raise the count of 3, yet its own
// callback still has to come.
TEST_F(CommonUITest, OverlappingFlightsFinishOnceAndAFourthStillCallsBack) {
    game::CurrencyController::EarnMoney(120, false);
    int done = 0, fourth = 0;
    for (int i = 0; i < 3; ++i) common->PlayFlyAnima({360, 640, 0}, 30, [&] { ++done; });
    common->PlayFlyAnima({360, 640, 0}, 30, [&] { ++fourth; });
    EXPECT_EQ(common->flyAnimaCount, 3);
    Step(3.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(fourth, 1) << "a flight that cannot run must not leave its caller waiting";
    EXPECT_EQ(common->flyAnimaCount, 0);
    EXPECT_EQ(common->currMoneyCount, 120);
}

TEST_F(CommonUITest, SceneMaskShowsAndHidesOnlyOnce) {
    common->ShowSceneMaskImage();
    Step(0.1f);
    // A second request while the mask is still opening must not keep it from reaching 3, 0.4
    // seconds after the first.
    common->ShowSceneMaskImage();
    Step(0.3f);
    EXPECT_FLOAT_EQ(common->SceneMaskValue(), 3.0f);
    common->HideSceneMaskImage();
    Step(0.4f);
    EXPECT_FLOAT_EQ(common->SceneMaskValue(), 0.0f);
    common->HideSceneMaskImage();
    EXPECT_FALSE(common->isShowSceneMask);
}

// The overlay reads the developer switches when it starts.
class CommonUIBannerTest : public CommonUITest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        dev.isPaintDragRotate = GetParam();
        dev.isHideBanner = true;
        // Has to come before the base SetUp(), which creates the overlay and runs its first frame.
        game::DevSwitches::SetSource(&dev);
        CommonUITest::SetUp();
    }
    // The source points at a member of this fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { game::DevSwitches::SetSource(nullptr); }
    game::DevSwitches dev;
};

TEST_P(CommonUIBannerTest, TheBannerStripRelaysTouchesOnlyWithDragToTurnOn) {
    const bool on = GetParam();
    EXPECT_EQ(trigger->IsActiveAndEnabled(), on);
    EXPECT_EQ(stripImage->raycastTarget, on);
    EXPECT_NEAR(stripImage->color.a, 0.01f, 1e-4f) << "the hidden-banner switch";
    int calls = 0;
    // Starts at a value the expected point cannot equal, so a handler that never ran is not
    // mistaken for a correct one.
    engine::Vec3 got{-1};
    trigger->onDrag = [&](engine::Vec3 p) {
        ++calls;
        got = p;
    };
    // The two-dimensional touch point reaches the handler as a Vec3 with z = 0.
    trigger->OnDragged({12, 34});
    EXPECT_EQ(calls, on ? 1 : 0);
    if (on) {
        EXPECT_EQ(got, engine::Vec3(12, 34, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, CommonUIBannerTest, ::testing::Bool());

}  // namespace
