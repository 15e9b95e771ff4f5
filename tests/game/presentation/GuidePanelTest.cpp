// The tutorial hints: one at a time, the hide rules, the arrow's run and
// direction, the figure-eight path, on the real panel prefab.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefab/Prefab.h"
#include "engine/ui/Canvas.h"
#include "game/presentation/GuidePanel.h"
#include "game/presentation/PresentationComponents.h"
#include "game/ui/UIComponents.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using game::GuideArrow;
using game::GuidePanel;
using Type = GuidePanel::GuideType;
using engine::Vec3;

namespace {

class GuidePanelTest : public PlayTest {
protected:
    // Both component sets are registered before the prefab is loaded, since the panel is then
    // looked up by its component type on the instantiated object.
    GuidePanelTest() {
        game::RegisterUIComponents();
        game::RegisterPresentationComponents();
        engine::GameObject* canvas = GetWorld().CreateObject("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::CanvasScaler>();
        engine::GameObject* go = engine::Prefab::Load("Screen/GuidePanel")->Instantiate(GetWorld(), canvas->transform());
        panel = go->GetComponent<GuidePanel>();
        // One frame runs before the test bodies, so they meet a panel that has had its first
        // update.
        StepFrames(1);
    }
    // The enum value is used as the index into guideArr, so the prefab's list must keep the order
    // of GuideType. Tests below rely on the same order when they take entries 0, 1 and 2 directly.
    engine::GameObject* Item(Type t) { return panel->guideArr[static_cast<size_t>(t)]->gameObject(); }
    // Shows a hint of each type with the call its callers make.
    void Show(Type t) {
        switch (t) {
            case Type::freeMove: panel->ShowGuide(t); break;
            // This run is about 233 long (120 across, 200 down), just over the 220 limit, so it
            // gets the long insets.
            case Type::Arrow: panel->ShowGuide(t, Vec3(300, 600, 0), Vec3(420, 400, 0), true); break;
            case Type::clickItem: panel->ShowGuide(t, Vec3(0)); break;
            case Type::rubItem: panel->ShowGuide(t, Vec3(0)); break;
        }
    }
    GuidePanel* panel = nullptr;
};

// Each type in turn is the shown hint while the other three are asked for and hidden, which covers
// the 12 ordered pairs.
TEST_F(GuidePanelTest, OneHintAtATimeAndOnlyItsOwnHideTakesItDown) {
    ASSERT_EQ(panel->guideArr.size(), 4u);
    ASSERT_EQ(GuidePanel::Get(), panel);
    const Type all[] = {Type::freeMove, Type::Arrow, Type::clickItem, Type::rubItem};
    for (Type a : all) {
        panel->HideGuide(a);  // nothing shows: nothing happens
        EXPECT_FALSE(panel->isShowGuide);
        Show(a);
        ASSERT_TRUE(panel->isShowGuide);
        EXPECT_TRUE(Item(a)->ActiveSelf());
        for (Type b : all) {
            if (b == a) continue;
            Show(b);
            EXPECT_FALSE(Item(b)->ActiveSelf()) << "a second hint is dropped, whatever its type";
            panel->HideGuide(b);
            EXPECT_TRUE(panel->isShowGuide) << "another type's hide leaves the shown hint";
            EXPECT_TRUE(Item(a)->ActiveSelf());
        }
        // The hint has been running for half a second when it is hidden, so the hide is tried in
        // mid animation.
        StepFrames(30);
        panel->HideGuide(a);
        EXPECT_FALSE(panel->isShowGuide);
        EXPECT_FALSE(Item(a)->ActiveSelf());
    }
    Show(Type::Arrow);
    panel->HideAll();
    EXPECT_FALSE(panel->isShowGuide);
    EXPECT_FALSE(Item(Type::Arrow)->ActiveSelf());
}

// Start and end of a from/to arrow: 110 in from both ends when the run is
// long, 20 when it is 220 or less, and never backwards.
TEST(GuideArrowRun, InsetsFollowTheLengthAndShortRunsKeepTheirDirection) {
    // The inputs are from and to; start and end are the points between which the arrow should
    // slide.
    struct Case {
        Vec3 from, to, start, end;
    };
    // The second and third rows sit on either side of the limit: a length of 221 leaves 110 to
    // 111, while 220 leaves 20 to 200. At 40 the two short insets meet in one point. At 10 they
    // would cross, so the run becomes 40 long around the middle, 5, giving -15 to 25.
    const Case cases[] = {
        {{0, 0, 0}, {300, 0, 0}, {110, 0, 0}, {190, 0, 0}},
        {{0, 0, 0}, {0, 221, 0}, {0, 110, 0}, {0, 111, 0}},
        {{0, 0, 0}, {0, 220, 0}, {0, 20, 0}, {0, 200, 0}},
        {{0, 0, 0}, {-40, 0, 0}, {-20, 0, 0}, {-20, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {-15, 0, 0}, {25, 0, 0}},   // shorter than both insets: 40 over the middle
        {{50, 50, 0}, {50, 50, 0}, {50, 30, 0}, {50, 70, 0}},  // no direction at all: up
    };
    for (const Case& c : cases) {
        Vec3 s, e;
        GuideArrow::Run(c.from, c.to, s, e);
        EXPECT_NEAR(glm::length(s - c.start), 0, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(glm::length(e - c.end), 0, 1e-3f) << c.to.x << "," << c.to.y;
        Vec3 d = c.to - c.from;
        // Equal end points give no direction to compare with, so that row is judged by its
        // expected points alone.
        if (glm::length(d) > 1e-3f) {
            // Zero has to pass as well, because the run of 40 starts and ends at the same point.
            EXPECT_GE(glm::dot(e - s, d), 0) << "the arrow slides from start to end";
        }
    }
}

TEST_F(GuidePanelTest, TheArrowPointsAlongItsRunAndLoopsFromStartToEnd) {
    auto* arrow = static_cast<GuideArrow*>(panel->guideArr[1].Get());
    engine::Transform* t = arrow->transform();
    // These are unit vectors, so the dot product with the arrow's up axis reaches 1 only when the
    // arrow points exactly along the run.
    const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}};
    for (const Vec3& u : dirs) {
        const Vec3 from(360, 640, 0);
        // A run of 400 less two insets of 110 leaves 180 to slide over; the 20 frames below must
        // cover more than 50 of it.
        panel->ShowGuide(Type::Arrow, from, from + u * 400.0f, true);
        EXPECT_NEAR(glm::dot(t->Up(), u), 1, 1e-3f) << u.x << "," << u.y;
        // The position is read before a frame is stepped, so it is the place ShowGuide itself gave
        // the arrow.
        Vec3 first = t->Position();
        StepFrames(20);
        EXPECT_GT(glm::dot(t->Position() - first, u), 50) << "moving along the run";
        panel->HideGuide(Type::Arrow);
    }
    // Across a point: left to right, or right to left reversed; vertical turns round at the top.
    panel->ShowGuide(Type::Arrow, Vec3(0), true, false);
    EXPECT_NEAR(glm::dot(t->Up(), Vec3(1, 0, 0)), 1, 1e-3f);
    panel->HideGuide(Type::Arrow);
    panel->ShowGuide(Type::Arrow, Vec3(0), true, true);
    EXPECT_NEAR(glm::dot(t->Up(), Vec3(-1, 0, 0)), 1, 1e-3f);
    panel->HideGuide(Type::Arrow);
    // With false as the third argument the arrow runs vertically and first points up. The check
    // after 60 frames depends on the loop's timing, as it must catch the arrow on its way down.
    panel->ShowGuide(Type::Arrow, Vec3(0), false);
    EXPECT_NEAR(glm::dot(t->Up(), Vec3(0, 1, 0)), 1, 1e-3f);
    StepFrames(60);
    EXPECT_NEAR(glm::dot(t->Up(), Vec3(0, -1, 0)), 1, 1e-3f) << "coming back down";
    panel->HideGuide(Type::Arrow);
}

TEST_F(GuidePanelTest, TheFigureEightIsBuiltOnceThroughItsRestPoint) {
    auto* eight = static_cast<game::GuideRotateItem*>(panel->guideArr[0].Get());
    panel->ShowGuide(Type::freeMove);
    // The path is two loops of 63 points. Each loop begins at the centre, at index 0 and 63, and
    // 31 and 94 lie halfway round the left and the right loop.
    ASSERT_EQ(eight->movePoint.size(), 2u * 63u);
    EXPECT_NEAR(glm::length(eight->movePoint[0] - eight->center), 0, 1e-3f);
    EXPECT_NEAR(glm::length(eight->movePoint[63] - eight->center), 0, 1e-3f);
    EXPECT_LT(eight->movePoint[31].x, eight->center.x) << "left loop first";
    EXPECT_GT(eight->movePoint[94].x, eight->center.x);
    StepFrames(60);  // popped in and tracing
    EXPECT_NEAR(eight->transform()->LocalScale().x, 1, 1e-3f);
    EXPECT_GT(eight->index, 10);
    panel->HideGuide(Type::freeMove);
    panel->ShowGuide(Type::freeMove);
    // Showing the hint again reuses the stored points and only sets the index back, so the build
    // count stays at 1.
    EXPECT_EQ(eight->PathBuilds(), 1);
    EXPECT_EQ(eight->index, 0) << "a new start traces from the rest point";
    panel->HideGuide(Type::freeMove);
}

TEST_F(GuidePanelTest, TheTappingHandPutsItsFingertipOnThePoint) {
    auto* click = static_cast<game::GuideClickItem*>(panel->guideArr[2].Get());
    // Without a scene camera the point is taken as a screen point.
    panel->ShowGuide(Type::clickItem, Vec3(200, 300, 0));
    EXPECT_NEAR(click->fingerItem->transform()->Position().x, 200, 0.5f);
    EXPECT_NEAR(click->fingerItem->transform()->Position().y, 300, 0.5f);
    // Five seconds at 60 frames each give the tap time to repeat.
    StepFrames(60 * 5);
    EXPECT_GT(click->times, 0) << "rippling";
    panel->HideGuide(Type::clickItem);
    // Hiding must empty the tween list, or tweens would be left over from a hint that is no longer
    // shown.
    EXPECT_TRUE(click->tweenList.empty());
}

}  // namespace
