/*
 * Checks rotation maths and the transform hierarchy with poses worked out by hand. The maths tests
 * fix the order and sign of Euler angles, which the expected positions in the transform tests rely
 * on. The transform tests then set local or world values on small parent and child pairs and read
 * the other side back, covering reparenting, sibling order, active state, aiming and orbiting.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerAppliesZThenXThenY) {
    // 90 about Y turns forward into right (left-handed, +Z forward).
    ExpectNear(math::Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    // 90 about X pitches forward down.
    ExpectNear(math::Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    // Combined: Z first, then X, then Y.
    Quat q = math::Euler(30, 40, 50);
    // A quaternion product applies its rightmost factor first, so this one turns about Z, then X,
    // then Y.
    Quat manual = math::Euler(0, 40, 0) * math::Euler(30, 0, 0) * math::Euler(0, 0, 50);
    ExpectNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

// Angles come back in the range from 0 up to 360, so -30 returns as 330 and 370 as 10. The
// tolerance is wider than usual because degrees pass through a quaternion and back.
TEST(MathTest, EulerRoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 370}, {0, 0, 10}},
        {{45, 180, 10}, {45, 180, 10}},
    };
    for (auto& c : cases) ExpectNear(math::ToEuler(math::Euler(c.in)), c.out, 2e-3f);
    // At the pole the rotation is preserved even though the angles fold.
    Quat pole = math::Euler(90, 30, 20);
    // With X at 90 the Y and Z turns share one axis, so many angle pairs give the same rotation.
    // Comparing a rotated vector avoids depending on which pair is returned.
    ExpectNear(math::Euler(math::ToEuler(pole)) * Vec3(1, 2, 3), pole * Vec3(1, 2, 3), 1e-3f);
    // The result is the signed short way from the first angle to the second: 10 - 350 is -340, and
    // adding a full turn gives 20.
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4f);
    EXPECT_NEAR(math::DeltaAngle(10, 350), -20, 1e-4f);
}

TEST(TransformTest, WorldAndLocalThroughAHierarchy) {
    World world;
    GameObject* p = world.CreateObject("p");
    GameObject* c = world.CreateObject("c", p->transform());
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    c->transform()->SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 about Y to (2, 0, 0), then moved by
    // 10 to (12, 0, 0).
    ExpectNear(c->transform()->Position(), Vec3(12, 0, 0));
    ExpectNear(c->transform()->Forward(), Vec3(1, 0, 0));
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), Vec3(0, 0, 1));
    ExpectNear(c->transform()->LossyScale(), Vec3(2, 2, 2));
    c->transform()->SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0); the turn about Y leaves it alone and the
    // parent's scale of 2 halves it.
    ExpectNear(c->transform()->LocalPosition(), Vec3(0, 2, 0));
    // Moving the parent moves the cached child matrix.
    p->transform()->SetLocalPosition({0, 0, 0});
    ExpectNear(c->transform()->Position(), Vec3(0, 4, 0));
}

TEST(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
    World world;
    GameObject* p = world.CreateObject("p");
    p->transform()->SetPosition({5, 0, 0});
    p->transform()->SetEulerAngles({0, 180, 0});
    GameObject* a = world.CreateObject("a");
    a->transform()->SetPosition({1, 1, 1});
    // With true the world pose is kept and the local one recomputed: the offset (-4, 1, 1) seen
    // from a parent turned by 180 about Y is (4, 1, -1).
    a->transform()->SetParent(p->transform(), true);
    ExpectNear(a->transform()->Position(), Vec3(1, 1, 1));
    ExpectNear(a->transform()->LocalPosition(), Vec3(4, 1, -1));
    GameObject* b = world.CreateObject("b");
    b->transform()->SetPosition({1, 1, 1});
    // With false the local values are kept, so the object moves in the world: (1, 1, 1) turns to
    // (-1, 1, -1), and adding the parent's 5 in x gives (4, 1, -1).
    b->transform()->SetParent(p->transform(), false);
    ExpectNear(b->transform()->LocalPosition(), Vec3(1, 1, 1));
    ExpectNear(b->transform()->Position(), Vec3(4, 1, -1));
    // No cycles.
    p->transform()->SetParent(a->transform());
    // The object a is already a child of p, so the call must be refused and p stays a root.
    EXPECT_EQ(p->transform()->Parent(), nullptr);
    // Sibling order.
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    World world;
    GameObject* off = world.CreateObject("off");
    off->SetActive(false);
    GameObject* a = world.CreateObject("a");
    a->transform()->SetParent(off->transform());
    EXPECT_FALSE(a->ActiveInHierarchy());
    // Detaching is enough to make it active again, with no SetActive call on the object itself.
    a->transform()->SetParent(nullptr);
    EXPECT_TRUE(a->ActiveInHierarchy());
}

TEST(TransformTest, LookAtAndRotateAround) {
    World world;
    GameObject* a = world.CreateObject("a");
    a->transform()->LookAt({0, 0, -5});
    ExpectNear(a->transform()->Forward(), Vec3(0, 0, -1));
    a->transform()->SetPosition({1, 0, 0});
    // A turn of 90 about Y that takes +Z to +X also takes +X to -Z, so (1, 0, 0) ends at (0, 0,
    // -1).
    a->transform()->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(a->transform()->Position(), Vec3(0, 0, -1));
}
