/*
 * Runs the particle simulation through the world's frame loop and checks births, deaths, motion
 * and the values that change over life. Run steps the world in sixtieths of a second, so the frame
 * count divided by 60 is the simulated time. Most checks change settings on an existing emitter
 * and call Restart, which clears it and begins again from time zero.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"

using namespace engine;
using namespace engine::anim;

namespace {
class ParticleTest : public ::testing::Test {
protected:
    // Passing false adds the component to an inactive object, so a test can finish the settings
    // before activation starts the system. The long lifetime keeps particles from dying in short
    // runs, so the live count equals the births.
    ParticleSystem* Emitter(bool active = true) {
        GameObject* go = world.CreateObject("Fx");
        if (!active) go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startLifetime = Vec2(10, 10);
        return ps;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);
    }
    World world;
};
}  // namespace

TEST_F(ParticleTest, RateAndBurstsCountOverTime) {
    struct Case {
        float rate;
        int burst;
        float burstTime;
        int frames;
        int expected;
    };
    // Rate times seconds plus burst gives the expected count, as in 30 x 1 + 5 = 35. For the burst
    // at 0.5 s, 29 frames end just before it and 31 just after; frame 30 is avoided because summed
    // float steps may land on either side.
    for (Case c : {Case{10, 0, 0, 60, 10}, Case{10, 0, 0, 30, 5}, Case{0, 25, 0, 1, 25}, Case{0, 25, 0.5f, 29, 0},
                   Case{0, 25, 0.5f, 31, 25}, Case{30, 5, 0, 60, 35}}) {
        ParticleSystem* ps = Emitter(false);
        ps->rateOverTime = c.rate;
        if (c.burst) ps->bursts.push_back({c.burstTime, c.burst});
        ps->gameObject()->SetActive(true);
        Run(c.frames);
        EXPECT_NEAR(ps->ParticleCount(), c.expected, 1) << "rate " << c.rate << " burst " << c.burst << " at " << c.burstTime;
        world.DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleTest, LifetimeLoopingAndStop) {
    ParticleSystem* ps = Emitter();
    ps->startLifetime = Vec2(0.5f, 0.5f);
    ps->rateOverTime = 20;
    Run(120);
    EXPECT_NEAR(ps->ParticleCount(), 10, 1) << "steady state: rate times lifetime";
    // A burst repeats every loop of the duration.
    ps->rateOverTime = 0;
    ps->duration = 1;
    // The burst at 0.5 s dies at 1.0 s. After 40 frames (0.67 s) the first eight live; after 100
    // frames (1.67 s) only those born at 1.5 s do.
    ps->bursts = {{0.5f, 8}};
    ps->Restart();
    Run(40);
    EXPECT_EQ(ps->ParticleCount(), 8);
    Run(60);
    EXPECT_EQ(ps->ParticleCount(), 8) << "the first eight died, the next loop's eight live";
    // Once: emission ends after the duration and the system dies out.
    ps->looping = false;
    ps->Restart();
    Run(130);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsAlive());
    // Stop keeps live particles unless asked to clear.
    ps->looping = true;
    ps->rateOverTime = 60;
    ps->Restart();
    Run(10);
    ps->Stop();
    int live = ps->ParticleCount();
    // Five more frames bring the oldest particle to 0.25 s at most, below the 0.5 s lifetime. An
    // unchanged count therefore means that emission has stopped and nothing was removed.
    Run(5);
    EXPECT_EQ(ps->ParticleCount(), live);
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleTest, RestartsWhenActivatedAndOverLifeChangesApply) {
    ParticleSystem* ps = Emitter();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 12}};
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->endColor = Color(1, 1, 1, 0);
    ps->startSize = Vec2(2, 2);
    ps->endSize = 0.5f;
    ps->startLifetime = Vec2(1, 1);
    ps->Restart();
    Run(30);
    ps->Emit(3);
    EXPECT_EQ(ps->ParticleCount(), 15);
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 12) << "cleared and the opening burst again";
    Run(30);
    const auto& p = ps->Particles().front();
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
    // Green does not move because the end colour multiplies the start colour: 0.5 x 1 = 0.5 at
    // every age.
    EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-4f);
    EXPECT_NEAR(ps->SizeOf(p), 1.5f, 0.02f) << "half way from 2 to 2 x 0.5";
    ps->maxParticles = 13;
    // Twelve are alive, so only one of the ten requested fits under the limit of 13.
    ps->Emit(10);
    EXPECT_EQ(ps->ParticleCount(), 13);

    // Configured by code right after being added: the opening burst still goes out, once.
    ParticleSystem* late = Emitter();
    late->rateOverTime = 0;
    late->bursts = {{0, 7}};
    // This emitter was active when the component was added, before its bursts were set, so the
    // burst at time zero has to wait for the first step. The later run checks that it is not sent
    // twice.
    Run(1);
    EXPECT_EQ(late->ParticleCount(), 7);
    Run(10);
    EXPECT_EQ(late->ParticleCount(), 7);
}

TEST_F(ParticleTest, GravitySpreadAndSimulationSpace) {
    ParticleSystem* ps = Emitter();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 50}};
    ps->spread = 0;
    ps->startSpeed = Vec2(10, 10);
    ps->gravity = 10;
    ps->Restart();
    Run(60);
    for (auto& p : ps->Particles()) {
        // After one second the height is 10 x 1 - 10 x 1 / 2 = 5. The tolerance covers the error
        // of integrating in frame-sized steps.
        EXPECT_NEAR(p.position.y, 10 - 5, 0.2f) << "straight up at 10, pulled down by 10";
        EXPECT_NEAR(p.position.x, 0, 1e-4f);
    }
    // World space: particles stay where they were emitted when the emitter moves.
    ps->gravity = 0;
    ps->startSpeed = Vec2(0, 0);
    ps->simulationSpace = ParticleSystem::Space::World;
    ps->transform()->SetPosition({5, 0, 0});
    ps->Restart();
    // Restart sends the burst at time zero immediately, so these particles are already born at x =
    // 5 when the emitter moves away.
    ps->transform()->SetPosition({-5, 0, 0});
    Run(2);
    EXPECT_NEAR(ps->Particles().front().position.x, 5, 1e-4f);
    ps->simulationSpace = ParticleSystem::Space::Local;
    ps->Restart();
    EXPECT_NEAR(ps->Particles().front().position.x, 0, 1e-4f) << "local positions ride with the emitter";
    // Planar spread stays in the emitter's plane within the cone.
    ps->planar = true;
    ps->spread = 30;
    ps->startSpeed = Vec2(1, 1);
    ps->Restart();
    Run(1);
    for (auto& p : ps->Particles()) {
        EXPECT_NEAR(p.velocity.z, 0, 1e-5f);
        // The spread is measured from the axis to the edge of the cone. At speed 1 the upward part
        // is therefore at least cos 30, about 0.866.
        EXPECT_GE(p.velocity.y, std::cos(30 * math::kDeg2Rad) - 1e-4f);
    }
}
