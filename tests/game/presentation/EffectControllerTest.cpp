/*
 * Checks how EffectController loads its effects, shows them and hides them again after a time. The
 * first fixture swaps in a loader that makes bare objects named by path, so that loading and
 * timing can be tested without content; the second instantiates the real prefabs. Both put their
 * loader into ResourcesTool, which is shared state, and take it out again on destruction. Effects
 * load in the frame after the controller is added, so a test steps one frame before it asks for an
 * effect, and then moves time on by whole frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/prefab/Prefab.h"
#include "game/base/ResourcesTool.h"
#include "game/presentation/PresentationComponents.h"
#include "game/presentation/EffectController.h"
#include "tests/support/PlayTest.h"

using namespace rbtest;
using Type = game::EffectController::EffectType;

namespace {

class EffectControllerTest : public PlayTest {
protected:
    EffectControllerTest() {
        // Effects come from a loader that makes an object per path, except the missing ones.
        game::ResourcesTool::SetModelLoader([this](std::string_view path) -> engine::GameObject* {
            if (missing.count(std::string(path))) return nullptr;
            return GetWorld().CreateObject(std::string(path));
        });
    }
    // The loader captures this, so it must not stay installed once the fixture is gone.
    ~EffectControllerTest() override { game::ResourcesTool::SetModelLoader(nullptr); }

    // successEffect is assigned and hidden before the first frame, so the controller starts with
    // it in place. The frame stepped here is what loads the effects, so missing must be filled
    // before this call.
    game::EffectController* Make() {
        engine::GameObject* go = GetWorld().CreateObject("Effects");
        auto* fx = go->AddComponent<game::EffectController>();
        fx->successEffect = GetWorld().CreateObject("Success");
        fx->successEffect->SetActive(false);
        StepFrames(1);  // effects load when the controller starts
        return fx;
    }
    std::set<std::string> missing;
};

TEST_F(EffectControllerTest, LoadsEveryEffectOnceInactiveUnderItsRoot) {
    missing = {"Effect/Tool/Effect_penQiang"};
    engine::LogCapture log;
    game::EffectController* fx = Make();
    EXPECT_TRUE(log.Contains("Effect/Tool/Effect_penQiang"));
    for (int i = 0; i < game::EffectController::kEffectCount; ++i) {
        auto t = static_cast<Type>(i);
        engine::GameObject* go = fx->GetEffect(t);
        // painter is the type whose path was put in missing: a failed load leaves a null entry and
        // the loop over the others goes on.
        if (t == Type::painter) {
            EXPECT_EQ(go, nullptr);
            continue;
        }
        ASSERT_NE(go, nullptr) << i;
        // The loader names each object by the path it was asked for, so the name shows which path
        // was loaded for this type.
        EXPECT_EQ(go->Name(), game::EffectController::PathOf(t));
        EXPECT_FALSE(go->ActiveSelf());
        EXPECT_EQ(go->transform()->Parent(), fx->transform());
        EXPECT_EQ(fx->GetEffect(t), go) << "the same shared object every time";
    }
    EXPECT_STREQ(game::EffectController::PathOf(Type::finishPart), "Effect/Other/Effect_xiuLi_wanCheng");
}

// Both calls use the same object, and the second restarts the hide timer. At 150 frames the first
// call's 2 s are over but only 1.5 s of the second's have passed, so it is still shown; 40 frames
// later the second call is 130 frames, about 2.17 s, old and it is hidden.
TEST_F(EffectControllerTest, SecondFinishPartEffectMovesItAndKeepsItTwoSecondsMore) {
    game::EffectController* fx = Make();
    engine::GameObject* e = fx->GetEffect(Type::finishPart);
    fx->ShowFinishPartEffect({1, 2, 3}, 0.5f, {0, 90, 0});
    EXPECT_TRUE(e->ActiveSelf());
    EXPECT_EQ(e->transform()->LocalScale(), engine::Vec3(0.5f));
    StepFrames(60);  // 1 s
    fx->ShowFinishPartEffect({4, 5, 6}, 2.0f, {0, 0, 0});
    EXPECT_EQ(e->transform()->Position(), engine::Vec3(4, 5, 6));
    StepFrames(90);  // 2.5 s after the first, 1.5 s after the second
    EXPECT_TRUE(e->ActiveSelf());
    StepFrames(40);
    EXPECT_FALSE(e->ActiveSelf());
}

// Unlike the finish-part effect, a repeated call does not extend the time. 120 + 185 = 305 frames
// is about 5.08 s after the first call but only 3.08 s after the second, so a restarted timer
// would still show the object.
TEST_F(EffectControllerTest, SuccessTwiceStillHidesFiveSecondsAfterTheFirst) {
    game::EffectController* fx = Make();
    engine::GameObject* s = fx->successEffect.Get();
    fx->Success();
    EXPECT_TRUE(s->ActiveSelf());
    StepFrames(120);  // 2 s
    fx->Success();
    StepFrames(185);  // just past 5 s after the first call
    EXPECT_FALSE(s->ActiveSelf());
}

}  // namespace

namespace {

// The shipped effect prefabs: every path loads cleanly, is made of emitters,
// and the finish-part effect restarts its burst each time it is shown.
class EffectContentTest : public PlayTest {
protected:
    // The presentation components are registered before the loader can instantiate any prefab.
    EffectContentTest() {
        game::RegisterPresentationComponents();
        game::ResourcesTool::SetModelLoader([](std::string_view path) { return engine::Prefab::Instantiate(path); });
    }
    ~EffectContentTest() override { game::ResourcesTool::SetModelLoader(nullptr); }
};

TEST_F(EffectContentTest, EveryEffectPrefabLoadsWithItsEmitters) {
    // Capturing starts before the controller exists, so warnings raised while the prefabs load are
    // counted below.
    engine::LogCapture log;
    auto* fx = GetWorld().CreateObject("Effects")->AddComponent<game::EffectController>();
    StepFrames(1);
    for (int i = 0; i < game::EffectController::kEffectCount; ++i) {
        auto type = static_cast<Type>(i);
        engine::GameObject* e = fx->GetEffect(type);
        ASSERT_NE(e, nullptr) << game::EffectController::PathOf(type);
        // The effects are still hidden here, so true is passed to include inactive objects in the
        // search.
        EXPECT_FALSE(e->GetComponentsInChildren<engine::anim::ParticleSystem>(true).empty())
            << game::EffectController::PathOf(type);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    engine::GameObject* finish = fx->GetEffect(Type::finishPart);
    auto* emitter = finish->GetComponentInChildren<engine::anim::ParticleSystem>(true);
    fx->ShowFinishPartEffect({0, 0, 0}, 1.0f, {0, 0, 0});
    // Showing the effect is not enough: a frame has to run before the emitter has particles to
    // count.
    StepFrames(1);
    EXPECT_GT(emitter->ParticleCount(), 0);
}

}  // namespace
