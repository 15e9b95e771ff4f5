/*
 * Plays punch and shake tweens on a posed transform and judges them by how far they stray from the
 * starting pose. A helper builds a fresh seeded world for each run, lets the caller's function
 * start the tween, steps a fixed number of frames and returns the recorded offsets with the final
 * one. The tests then check bounds, an exact return to the start, repeatability by seed, and the
 * shape of the motion when randomness or elasticity is zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using namespace engine::tween;

namespace {
constexpr float kDt = 1.0f / 60.0f;

enum class Channel { Position, Rotation, Scale };

Vec3 Read(Transform* t, Channel c) {
    switch (c) {
        case Channel::Position: return t->LocalPosition();
        case Channel::Scale: return t->LocalScale();
        case Channel::Rotation: return t->LocalEulerAngles();
    }
    return {};
}

// For the rotation channel an offset is not an Euler difference: x holds the angle in degrees from
// the start, while y and z are components of the relative quaternion.
struct Trace {
    std::vector<Vec3> offsets;  // per frame, from the start value
    Vec3 end;
};

// Plays a tween on a posed transform and records how far it strays.
Trace Play(uint32_t seed, Channel c, const std::function<Tween(Transform*)>& make) {
    World w;
    // Seeding comes before the tween is made, so random draws at creation or during play both
    // follow the seed.
    w.random.Seed(seed);
    Transform* t = w.CreateObject("item")->transform();
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({1, 1, 1});
    t->SetLocalEulerAngles({0, 30, 0});
    // The pose is read before the tween exists, since offsets are measured against it.
    Vec3 start = Read(t, c);
    Quat startQ = t->LocalRotation();
    // The returned handle is dropped; the tween is played by the world's steps, not by the handle.
    make(t);
    Trace tr;
    // Forty frames at 1/60 s are about 0.67 s, longer than the longest tween used here (0.5 s), so
    // the final offset is taken after the tween has ended.
    for (int i = 0; i < 40; ++i) {
        w.Step(kDt);
        if (c == Channel::Rotation) {
            // Multiplying by the inverse start rotation leaves just the turn made since the start.
            Quat d = glm::inverse(startQ) * t->LocalRotation();
            tr.offsets.push_back(Vec3(math::Angle(startQ, t->LocalRotation()), d.y, d.z));
        } else {
            tr.offsets.push_back(Read(t, c) - start);
        }
    }
    tr.end = c == Channel::Rotation ? Vec3(math::Angle(startQ, t->LocalRotation())) : Read(t, c) - start;
    return tr;
}
}  // namespace

TEST(PunchShakeTest, EveryKindMovesAndEndsExactlyAtTheStart) {
    struct Case {
        const char* what;
        Channel channel;
        std::function<Tween(Transform*)> make;
        float bound;  // no offset component goes past this
    };
    const Case cases[] = {
        {"punch position", Channel::Position, [](Transform* t) { return DOPunchPosition(t, {0, 0.5f, 0}, 0.35f, 10, 1); }, 0.5f},
        {"punch rotation", Channel::Rotation, [](Transform* t) { return DOPunchRotation(t, {0, 0, 20}, 0.35f); }, 20.0f},
        {"punch scale", Channel::Scale, [](Transform* t) { return DOPunchScale(t, Vec3(-0.5f), 0.35f, 10, 1); }, 0.5f},
        {"shake position", Channel::Position, [](Transform* t) { return DOShakePosition(t, 0.35f, 0.3f); }, 0.3f},
        {"shake rotation", Channel::Rotation, [](Transform* t) { return DOShakeRotation(t, 0.35f, Vec3(0, 0, 10), 10, 90); }, 10.0f},
        {"shake scale, one vibration, no randomness", Channel::Scale,
         [](Transform* t) { return DOShakeScale(t, 0.35f, 0.2f, 1, 0, true); }, 0.2f},
        {"shake scale, five vibrations", Channel::Scale, [](Transform* t) { return DOShakeScale(t, 0.2f, 0.5f, 5, 90); }, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace tr = Play(7, c.channel, c.make);
        float most = 0;
        for (const Vec3& o : tr.offsets) {
            // Rotation is bounded by its angle, stored in x; the other channels by their largest
            // single component, so a diagonal offset may be longer than the bound.
            float m = c.channel == Channel::Rotation ? o.x : std::max({std::abs(o.x), std::abs(o.y), std::abs(o.z)});
            most = std::max(most, m);
        }
        // The lower limit catches a tween that does nothing: a bound of 0.5 requires at least one
        // offset above 0.1.
        EXPECT_GT(most, c.bound * 0.2f) << "it visibly moves";
        EXPECT_LE(most, c.bound * 1.0001f);
        // Compared without tolerance, so the tween must restore the stored start value and not
        // merely fade close to it.
        EXPECT_EQ(tr.end, Vec3(0)) << "ends exactly at the start";
    }
}

TEST(PunchShakeTest, ShakesRepeatForASeedAndDifferAcrossSeeds) {
    auto make = [](Transform* t) { return DOShakePosition(t, 0.5f, 1.0f, 10, 90); };
    Trace a = Play(1, Channel::Position, make);
    Trace b = Play(1, Channel::Position, make);
    Trace c = Play(2, Channel::Position, make);
    // Exact float equality is fair because each run has its own world and takes the same steps.
    EXPECT_EQ(a.offsets, b.offsets);
    EXPECT_NE(a.offsets, c.offsets);
}

TEST(PunchShakeTest, NoRandomnessShakesBackAndForthOnOneLineAndFadesOut) {
    Trace tr = Play(3, Channel::Position, [](Transform* t) { return DOShakePosition(t, 0.5f, 1.0f, 10, 0, true); });
    Vec3 axis(0);
    for (const Vec3& o : tr.offsets)
        if (glm::length(o) > 1e-3f) {
            // The first offset of useful length sets the axis. Shorter ones are skipped because
            // normalizing a near-zero vector gives a meaningless direction; the absolute dot
            // product accepts both ways along the line.
            if (axis == Vec3(0)) axis = glm::normalize(o);
            EXPECT_NEAR(std::abs(glm::dot(glm::normalize(o), axis)), 1.0f, 1e-3f);
        }
    float early = 0, late = 0;
    // The tween lasts 0.5 s, or 30 frames, so both windows lie inside it: its first ten frames
    // against its last ten.
    for (size_t i = 0; i < 10; ++i) early = std::max(early, glm::length(tr.offsets[i]));
    for (size_t i = 20; i < 30; ++i) late = std::max(late, glm::length(tr.offsets[i]));
    EXPECT_LT(late, early);

    Trace punch = Play(3, Channel::Position, [](Transform* t) { return DOPunchPosition(t, {1, 0, 0}, 0.5f, 10, 0); });
    for (const Vec3& o : punch.offsets) EXPECT_GE(o.x, -1e-6f) << "no elasticity: never past the start";
}
