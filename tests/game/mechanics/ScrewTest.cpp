/*
 * Plays a small appliance in which two screws hold a cover over a broken inner part. Holding the
 * pointer turns a screw out; when both are out the cover and inner part take their taps, and the
 * screws then go back in. The tests drive this frame by frame through queued pointer input and
 * check progress, order, materials, the tool's motion and the final positions. Remember() has to
 * run before StartUp() wherever Moved() is used, since it records where the screws sat at rest.
 */
#include "game/mechanics/Screw.h"

#include "game/tools/FasteningTools.h"
#include "game/tools/ToolAnimator.h"
#include "tests/fixtures/appliance/TapKinds.h"
#include "tests/game/mechanics/MechanicsFixture.h"

using namespace rbtest;
using engine::Vec2;
using engine::Vec3;
using game::PartType;
using game::Screw;

namespace {

class ScrewTest : public MechanicsFixture {
protected:
    ScrewTest() {
        // The cover is step 1 and the inner part step 2, and the screws are fasteners of the
        // cover. Reaching the inner part therefore takes both screws and the cover, in that order.
        cover = AddPart<TapPart>("Cover", 1, PartType::Part01, {0, 0, -1});
        cover->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(3, 3, 0.2f);
        inner = AddPart<TapPart>("Inner", 2, PartType::Part02, {0, 0, 0});
        inner->gameObject()->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f);
        inner->repairInPlace = true;
        for (int i = 0; i < 2; ++i) {
            // The x positions come out as -0.5 and 0.5. The last test repeats Screw0's position as
            // a literal, so the two must change together.
            Screw* s = AddFastener<Screw>(cover, "Screw" + std::to_string(i), {i * 1.0f - 0.5f, 1.2f, -1.2f});
            s->toolId = 1;
            // Up towards the camera, so the screw backs out towards it.
            s->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));
            s->gameObject()->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("Standard"));
            screws.push_back(s);
        }
        // Recorded before the start, because a screw waiting to be turned wears the red material
        // instead. These are bare addresses used for comparison; the map owns nothing.
        for (Screw* s : screws) ownMaterial[s] = s->gameObject()->GetComponent<engine::MeshRenderer>()->SharedMaterial().get();
    }
    void StartUp() { Begin({{0, 1}, {1, 1}, {2, 0}}, {{PartType::Part02}}); }
    // Straight-line distance from the remembered position. Without an earlier Remember(),
    // operator[] would insert a fresh entry and the distance would be measured from that.
    float Moved(Screw* s) const { return glm::length(s->transform()->Position() - home[s]); }
    engine::Material* MaterialOf(Screw* s) const {
        return s->gameObject()->GetComponent<engine::MeshRenderer>()->SharedMaterial().get();
    }
    void Remember() {
        for (Screw* s : screws) home[s] = s->transform()->Position();
    }
    TapPart* cover = nullptr;
    TapPart* inner = nullptr;
    std::vector<Screw*> screws;
    std::map<Screw*, engine::Material*> ownMaterial;
    // Mutable because Moved() is const but looks entries up with operator[], which may insert.
    mutable std::map<Screw*, Vec3> home;
};

TEST_F(ScrewTest, DeadTimeThenSpinRampAndProgressKeptAcrossTouches) {
    Remember();
    StartUp();
    Screw* s = screws[0];
    EXPECT_EQ(MaterialOf(s), tools->redMaterial.get());
    // Within the first 0.2 s the screw ignores the finger.
    Hold({100, 100}, 6);
    Release({100, 100});
    EXPECT_EQ(s->Progress(), 0.0f);
    EXPECT_EQ(s->rotateSpeed, 0.0f);
    // 6 held frames and these 12 make 18, or 0.3 s at 60 frames a second, so the dead time is
    // over. The early touch must not have been saved up as progress.
    StepFrames(12);
    ASSERT_TRUE(s->isStartSuccess);

    // A short tap: a little progress, and the run-down keeps adding to it.
    Hold({100, 100}, 6);
    const float atRelease = s->Progress();
    Release({100, 100});
    EXPECT_GT(atRelease, 0.0f);
    EXPECT_LT(atRelease, 0.2f);
    // Letting go doesn't stop the screw at once: its speed runs down over these frames and still
    // adds progress. After that both progress and position must stay put.
    StepFrames(70);
    EXPECT_GT(s->Progress(), atRelease);
    EXPECT_NEAR(s->rotateSpeed, 0.0f, 1e-3f);
    const float rested = s->Progress();
    const float restedMove = Moved(s);
    StepFrames(30);
    EXPECT_EQ(s->Progress(), rested);
    EXPECT_NEAR(Moved(s), restedMove, 1e-5f);
    // Travel is proportional to progress, so a screw that rests at 0.1 has moved a tenth of
    // moveOffset.
    EXPECT_NEAR(restedMove, rested * s->moveOffset, 1e-3f);

    // A hold from there finishes the phase in well under 2 s; the second screw is next.
    int frames = 0;
    // The press is driven by hand instead of through Hold() so that the loop can stop on the very
    // frame the screw opens and count how many it took. The cap of 180 keeps a stuck screw from
    // hanging the test.
    GetInput().QueuePointerDown({100, 100});
    while (!s->IsOpened() && frames < 180) {
        GetInput().QueuePointerMove({100, 100});
        StepFrames(1);
        ++frames;
    }
    EXPECT_TRUE(s->IsOpened());
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 120);
    EXPECT_FALSE(screws[1]->isStartSuccess);
}

TEST_F(ScrewTest, ContinuousHoldTakesOneToTwoSecondsAndScrewsGoStrictlyInOrderOutAndBack) {
    Remember();
    StartUp();
    std::vector<std::string> events;
    // Serves both directions: removal flips IsOpened(), and reinsertion ends with a flip or with
    // IsFinish(). It returns normally even if the 240-frame cap is reached, so callers must check
    // the frame count or the screw's state afterwards.
    auto hold = [&](Screw* s) {
        EXPECT_TRUE(RunUntil([s] { return s->isStartSuccess; }, 60));
        int frames = 0;
        GetInput().QueuePointerDown({300, 300});
        bool wasOpened = s->IsOpened();
        while (s->IsOpened() == wasOpened && !s->IsFinish() && frames < 240) {
            for (Screw* other : screws)
                if (other != s) {
                    // A started screw in its removal phase (isPart01) or return phase (isPart02)
                    // would react to the finger. No other screw may be in that state while this
                    // one turns.
                    EXPECT_FALSE(other->isStartSuccess && (other->isPart01 || other->isPart02));
                }
            GetInput().QueuePointerMove({300, 300});
            StepFrames(1);
            ++frames;
        }
        Release({300, 300});
        events.push_back(s->Name());
        return frames;
    };
    for (Screw* s : screws) {
        int frames = hold(s);
        EXPECT_GE(frames, 60) << s->Name();
        EXPECT_LE(frames, 120) << s->Name();
        EXPECT_NEAR(Moved(s), s->moveOffset, 1e-3f);
        EXPECT_EQ(MaterialOf(s), tools->redMaterial.get());
    }
    // The cover comes off by a tap, the inner part is repaired by one, the cover goes back.
    StepFrames(80);
    // isPart01 marks the cover waiting to come off and isPart02 the cover waiting to go back. Both
    // waits also need isStartSuccess, as a tap before that would be lost.
    ASSERT_TRUE(RunUntil([&] { return cover->isStartSuccess && cover->isPart01; }, 120));
    Tap(360, 640);
    ASSERT_TRUE(RunUntil([&] { return inner->isStartSuccess; }, 120));
    Tap(360, 640);
    ASSERT_TRUE(RunUntil([&] { return cover->isPart02 && cover->isStartSuccess; }, 120));
    Tap(360, 640);
    for (Screw* s : screws) {
        hold(s);
        EXPECT_TRUE(s->IsFinish());
        EXPECT_LT(Moved(s), 1e-3f) << s->Name();
        EXPECT_EQ(MaterialOf(s), ownMaterial[s]);
        EXPECT_EQ(s->gameObject()->Layer(), 0);
    }
    // The screws go back in the order they came out, not in reverse.
    EXPECT_EQ(events, (std::vector<std::string>{"Screw0", "Screw1", "Screw0", "Screw1"}));
    EXPECT_TRUE(group->isSuccess);
}

TEST_F(ScrewTest, ToolTurnsWithTheScrewWithoutAWorkingAnimation) {
    StartUp();
    Screw* s = screws[0];
    ASSERT_TRUE(RunUntil([s] { return s->isStartSuccess; }, 60));
    game::ToolBase* tool = s->tool.Get();
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(s->screwDriver->isAnima);
    // The starting rotation is taken after the tool has appeared, so movement from that animation
    // can't pass for turning with the screw.
    StepFrames(25);  // appear animation
    const engine::Quat before = tool->transform()->Rotation();
    Hold({300, 300}, 20);
    EXPECT_GT(engine::math::Angle(before, tool->transform()->Rotation()), 5.0f);
    // The tool stays on the screw's axis, just above it.
    EXPECT_LT(glm::length(tool->transform()->Position() - (s->transform()->Position() + s->transform()->Up() * s->toolPosYOffset)), 1e-4f);
    Release({300, 300});
}

TEST_F(ScrewTest, AnimatedSkinKeepsTheToolStillAndRestsItOnRelease) {
    // The skin is chosen before the start, so the screw picks up tool 1 already wearing it. With
    // this skin the tool's own transform stays still, and its animator runs only while the pointer
    // is held.
    tools->ChangeCurrSkinID(1, 102);
    StartUp();
    Screw* s = screws[0];
    ASSERT_TRUE(RunUntil([s] { return s->isStartSuccess; }, 60));
    auto* driver = s->screwDriver.Get();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(driver->isAnima);
    StepFrames(25);
    const engine::Quat before = driver->transform()->Rotation();
    Hold({300, 300}, 20);
    EXPECT_LT(engine::math::Angle(before, driver->transform()->Rotation()), 0.01f);
    EXPECT_TRUE(driver->anima->Enabled());
    Release({300, 300});
    EXPECT_FALSE(driver->anima->Enabled());
    EXPECT_LT(engine::math::Angle(driver->anima->transform()->LocalRotation(), engine::math::Euler(0, -90, 0)), 0.01f);
}

TEST_F(ScrewTest, PositionsFollowTheApplianceWhenItMovesBetweenRemovalAndReinsertion) {
    Remember();
    StartUp();
    Screw* s = screws[0];
    ASSERT_TRUE(RunUntil([s] { return s->isStartSuccess; }, 60));
    Hold({300, 300}, 90);
    Release({300, 300});
    ASSERT_TRUE(s->IsOpened());
    // Another part's pose: the appliance shifts and turns.
    root->transform()->SetPositionAndRotation(Vec3(0.5f, 0, 0.5f), engine::math::Euler(0, 30, 0));
    // Starts the return phase directly, without playing the cover and inner steps in between. The
    // pointer goes down once, and the wait below queues a move before each check to keep the press
    // going.
    s->OnStartClosed();
    GetInput().QueuePointerDown({300, 300});
    ASSERT_TRUE(RunUntil([&] {
        GetInput().QueuePointerMove({300, 300});
        return s->IsFinish();
    }, 240));
    // Wherever the appliance is now (the cover's own pose move may still be under way).
    const Vec3 expectedHome = root->transform()->TransformPoint(Vec3(-0.5f, 1.2f, -1.2f));
    EXPECT_LT(glm::length(s->transform()->Position() - expectedHome), 1e-3f)
        << s->transform()->Position().x << " " << s->transform()->Position().y << " " << s->transform()->Position().z << " vs "
        << expectedHome.x << " " << expectedHome.y << " " << expectedHome.z;
}

}  // namespace
