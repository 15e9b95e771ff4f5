/*
 * Checks how a particle system turns its live particles into camera-facing quads. Each test
 * configures an emitter by code, fills it with Emit and, where age or motion matters, moves it on
 * with Simulate. It then asks PrepareFor for the batch a given camera would draw and reads the
 * mesh back, four consecutive vertices to a quad. The world is never stepped here, so particles
 * age and move through the Simulate calls alone.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace engine::anim;

namespace {
class ParticleBillboardTest : public ::testing::Test {
protected:
    // An emitter whose particles stand still where they were born.
    ParticleSystem* Emitter(ParticleSystem::Space space, Transform* parent = nullptr) {
        GameObject* go = world.CreateObject("Fx", parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        // With playOnAwake off and a zero rate, the particle counts in the tests come from their
        // own Emit calls. The ten second lifetime outlasts the simulated spans.
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->startSpeed = Vec2(0, 0);
        ps->startLifetime = Vec2(10, 10);
        ps->simulationSpace = space;
        return ps;
    }
    Camera* MakeCamera(const Vec3& pos, const Vec3& target) {
        GameObject* go = world.CreateObject("Camera");
        go->transform()->SetPosition(pos);
        // The position has to be set first, since the direction to the target is taken from where
        // the camera stands.
        go->transform()->LookAt(target);
        return go->AddComponent<Camera>();
    }
    World world;
};

// Averages the four corners, which gives the centre however the quad is turned. The index counts
// quads, not vertices: q = 2 reads vertices 8 to 11.
Vec3 QuadCentre(const Mesh& m, size_t q) {
    const auto& v = m.Vertices();
    return (v[q * 4] + v[q * 4 + 1] + v[q * 4 + 2] + v[q * 4 + 3]) * 0.25f;
}
}  // namespace

TEST_F(ParticleBillboardTest, QuadsLieInTheViewPlaneAroundEachParticle) {
    struct Case {
        Vec3 camPos;
        Vec3 emitterEuler;
        ParticleSystem::Space space;
    };
    // The cases mix a head-on, an oblique and a steep downward view with both simulation spaces.
    // The Local cases also rotate the emitter, which must not tilt the quads.
    for (Case c : {Case{{0, 0, -5}, {0, 0, 0}, ParticleSystem::Space::World},
                   Case{{3, 4, -2}, {0, 0, 0}, ParticleSystem::Space::World},
                   Case{{-6, 1, 6}, {30, 45, 10}, ParticleSystem::Space::Local},
                   Case{{0, 8, 0.01f}, {0, 90, 0}, ParticleSystem::Space::Local}}) {
        ParticleSystem* ps = Emitter(c.space);
        ps->transform()->SetPosition(Vec3(0.5f, 1, 2));
        ps->transform()->SetEulerAngles(c.emitterEuler);
        ps->startSize = Vec2(0.4f, 0.4f);
        ps->startSpeed = Vec2(1, 1);
        ps->spread = 180;
        ps->Emit(6);
        ps->Simulate(0.5f);  // spread them out
        Camera* cam = MakeCamera(c.camPos, Vec3(0.5f, 1, 2));
        SceneDrawable::Batch b = ps->PrepareFor(*cam);
        ASSERT_NE(b.mesh, nullptr);
        // Six particles give 6 x 4 = 24 vertices and 6 x 2 = 12 triangles.
        ASSERT_EQ(b.mesh->VertexCount(), 24u);
        ASSERT_EQ(b.mesh->TriangleCount(), 12u);
        Vec3 fwd = cam->transform()->Forward();
        // Every particle has a quad centred on it (in any order: alpha quads are sorted).
        std::vector<Vec3> centres;
        for (size_t q = 0; q < 6; ++q) {
            const auto& v = b.mesh->Vertices();
            // The two sides that meet at corner 0. If both are perpendicular to the camera's
            // forward axis, the whole quad is parallel to the view plane, and their lengths are
            // the particle size.
            Vec3 e1 = v[q * 4 + 1] - v[q * 4], e2 = v[q * 4 + 3] - v[q * 4];
            EXPECT_NEAR(glm::dot(e1, fwd), 0, 1e-4f);
            EXPECT_NEAR(glm::dot(e2, fwd), 0, 1e-4f);
            EXPECT_NEAR(glm::length(e1), 0.4f, 1e-4f);
            EXPECT_NEAR(glm::length(e2), 0.4f, 1e-4f);
            // Front faces (clockwise, left-handed) turn towards the camera.
            Vec3 face = glm::cross(v[q * 4 + 1] - v[q * 4], v[q * 4 + 2] - v[q * 4]);
            // A negative dot product means that the face normal points against the viewing
            // direction, back at the camera.
            EXPECT_LT(glm::dot(face, fwd), 0);
            centres.push_back(QuadCentre(*b.mesh, q));
        }
        for (const auto& p : ps->Particles()) {
            // The mesh is in world coordinates while Local particles are stored relative to the
            // emitter, so these go through its transform before the comparison.
            Vec3 world = c.space == ParticleSystem::Space::Local ? ps->transform()->TransformPoint(p.position) : p.position;
            bool found = std::any_of(centres.begin(), centres.end(), [&](const Vec3& q) { return glm::length(q - world) < 1e-4f; });
            EXPECT_TRUE(found) << "no quad at (" << world.x << ", " << world.y << ", " << world.z << ")";
        }
    }
}

TEST_F(ParticleBillboardTest, AlphaQuadsGoBackToFrontAdditiveOnesKeepTheirOrder) {
    ParticleSystem* ps = Emitter(ParticleSystem::Space::World);
    ps->startSpeed = Vec2(0.5f, 3);
    ps->spread = 180;
    ps->Emit(40);
    ps->Simulate(0.4f);
    Camera* cam = MakeCamera({0, 0, -6}, {0, 0, 0});
    Vec3 fwd = cam->transform()->Forward();
    const Mesh* m = ps->PrepareFor(*cam).mesh;
    // Depth along the view axis may not grow from one quad to the next. The small tolerance lets
    // particles at nearly equal depth appear in either order.
    for (size_t q = 1; q < 40; ++q) EXPECT_GE(glm::dot(QuadCentre(*m, q - 1), fwd) + 1e-5f, glm::dot(QuadCentre(*m, q), fwd));

    ps->additive = true;
    m = ps->PrepareFor(*cam).mesh;
    // Adding colours gives the same sum in any order, so no sorting is needed and quad q can be
    // matched to particle q by index.
    for (size_t q = 0; q < 40; ++q) EXPECT_LT(glm::length(QuadCentre(*m, q) - ps->Particles()[q].position), 1e-4f);
}

TEST_F(ParticleBillboardTest, ColourAndSizeFollowLifeAndTheEmitterScale) {
    ParticleSystem* ps = Emitter(ParticleSystem::Space::Local);
    ps->transform()->SetLocalScale(Vec3(2));
    ps->startSize = Vec2(1, 1);
    ps->endSize = 0.5f;
    ps->startColor = Color(1, 0.5f, 0, 1);
    ps->endColor = Color(1, 1, 1, 0);
    ps->startLifetime = Vec2(2, 2);
    ps->Emit(1);
    ps->Simulate(1);  // half-way: size 0.75, alpha 0.5
    const Mesh* m = ps->PrepareFor(*MakeCamera({0, 0, -5}, {0, 0, 0})).mesh;
    // Half-way through life the size is 1 x 0.75, and the emitter's scale of 2 doubles it to 1.5.
    EXPECT_NEAR(glm::length(m->Vertices()[1] - m->Vertices()[0]), 1.5f, 1e-4f);
    Color c = m->Colors()[0];
    // The end colour acts as a factor on the start colour, just as endSize does on the size: green
    // stays at 0.5 x 1 = 0.5, where a plain blend towards white would give 0.75.
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(ParticleBillboardTest, OnlyEmittersOutsideACanvasDrawIn3D) {
    ParticleSystem* plain = Emitter(ParticleSystem::Space::World);
    plain->Emit(3);

    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    // The holder puts the emitter two levels below the canvas, so looking at the direct parent
    // alone would not find it.
    GameObject* holder = world.CreateObject("Holder", canvas->transform());
    ParticleSystem* onCanvas = Emitter(ParticleSystem::Space::Local, holder->transform());
    onCanvas->Emit(3);

    ParticleSystem* withGraphic = Emitter(ParticleSystem::Space::Local);
    // A ParticleGraphic on the object is enough to take the emitter out of 3D drawing, even
    // without a canvas above it.
    withGraphic->gameObject()->AddComponent<ParticleGraphic>();
    withGraphic->Emit(3);

    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    EXPECT_TRUE(plain->DrawsIn3D());
    EXPECT_NE(plain->PrepareFor(*cam).mesh, nullptr);
    for (ParticleSystem* ps : {onCanvas, withGraphic}) {
        EXPECT_FALSE(ps->DrawsIn3D());
        EXPECT_EQ(ps->PrepareFor(*cam).mesh, nullptr);
    }
    // Registered with the renderer only while enabled.
    auto& drawables = world.GetSystem<RenderSystem>().Drawables();
    // The list is held by reference, so the second count sees the change that SetActive makes.
    EXPECT_EQ(std::count(drawables.begin(), drawables.end(), static_cast<SceneDrawable*>(plain)), 1);
    plain->gameObject()->SetActive(false);
    EXPECT_EQ(std::count(drawables.begin(), drawables.end(), static_cast<SceneDrawable*>(plain)), 0);
}

TEST_F(ParticleBillboardTest, AnInstantiatedCopyBuildsItsOwnMesh) {
    ParticleSystem* a = Emitter(ParticleSystem::Space::World);
    a->Emit(2);
    GameObject* copy = world.Instantiate(a->gameObject());
    auto* b = copy->GetComponent<ParticleSystem>();
    // Emptying the copy first makes its count depend on the next Emit alone, whatever came across
    // with the copy.
    b->Clear();
    b->Emit(5);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    const Mesh* ma = a->PrepareFor(*cam).mesh;
    const Mesh* mb = b->PrepareFor(*cam).mesh;
    // Both meshes are built before either is measured. Storage shared by the two systems would
    // show up here as equal pointers, or below as equal vertex counts instead of 2 x 4 and 5 x 4.
    ASSERT_NE(ma, mb);
    EXPECT_EQ(ma->VertexCount(), 8u);
    EXPECT_EQ(mb->VertexCount(), 20u);
}
