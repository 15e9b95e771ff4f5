/*
 * Checks ray casting against box, sphere and mesh colliders, and the triangle tree used for
 * meshes. Most tests build a small scene, place colliders at simple coordinates and compare the
 * hit with values worked out by hand. They cover scaled and turned objects, the order of several
 * hits, layer masks, distance limits, back faces, degenerate triangles and meshes edited after a
 * first hit. The last test compares the tree with a plain search over the triangles, using random
 * rays.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Bvh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void ExpectVec(const Vec3& a, const Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A 2 × 2 quad in the XY plane at z = 0 facing -Z, with uv (0,0) at (-1,-1) and (1,1) at (1,1).
std::shared_ptr<Mesh> FacingQuad() { return MeshPrimitives::Quad(Vec2(2.0f)); }

// Owns a world for one test or one case, so colliders from an earlier case cannot be hit.
struct Scene {
    World world;
    GameObject* Make(const char* name, const Vec3& pos, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        return go;
    }
};

}  // namespace

// Expected values are in world space, except uv, which stays (0, 0) for boxes and spheres because
// only the mesh rows report one.
struct KindCase {
    const char* name;
    Vec3 origin, dir;
    Vec3 point, normal;
    Vec2 uv;
    float distance;
};

// One collider of each kind at the origin; rays with known answers.
TEST(Raycast, EachColliderKindReportsPointNormalUvAndDistance) {
    // Default boxes and spheres reach 0.5 from their centre, so the first ray travels from -5 to
    // -0.5, a distance of 4.5. On the quad, x = 0.5 in the range -1 to 1 gives u = (0.5 + 1) / 2 =
    // 0.75. The last direction is not of unit length, yet the distance must be in world units: one
    // step of (1, -1, 1) is the square root of 3.
    const KindCase cases[] = {
        {"box", {0.2f, 0.1f, -5}, {0, 0, 1}, {0.2f, 0.1f, -0.5f}, {0, 0, -1}, {0, 0}, 4.5f},
        {"box", {3, 0.25f, 0}, {-1, 0, 0}, {0.5f, 0.25f, 0}, {1, 0, 0}, {0, 0}, 2.5f},
        {"sphere", {0, 4, 0}, {0, -1, 0}, {0, 0.5f, 0}, {0, 1, 0}, {0, 0}, 3.5f},
        {"mesh", {0.5f, -0.5f, -3}, {0, 0, 1}, {0.5f, -0.5f, 0}, {0, 0, -1}, {0.75f, 0.25f}, 3.0f},
        {"mesh", {-1, 1, -1}, {1, -1, 1}, {0, 0, 0}, {0, 0, -1}, {0.5f, 0.5f}, std::sqrt(3.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject* go = s.Make(c.name, Vec3(0));
        std::string kind = c.name;
        if (kind == "box") go->AddComponent<BoxCollider>();
        if (kind == "sphere") go->AddComponent<SphereCollider>();
        if (kind == "mesh") go->AddComponent<MeshCollider>()->sharedMesh = FacingQuad();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray(c.origin, c.dir), hit));
        EXPECT_EQ(hit.collider->gameObject(), go);
        ExpectVec(hit.point, c.point);
        ExpectVec(hit.normal, c.normal);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, kEps);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, kEps);
        EXPECT_NEAR(hit.distance, c.distance, kEps);
    }
}

TEST(Raycast, TransformedCollidersHitInWorldSpace) {
    Scene s;
    GameObject* box = s.Make("box", Vec3(10, 0, 0));
    box->transform()->SetLocalScale(Vec3(2, 4, 2));
    box->transform()->SetEulerAngles(Vec3(0, 90, 0));
    box->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 10, 0}, {0, -1, 0}), hit));
    // The half height of 0.5 times the y scale of 4 puts the top at y = 2. The turn about Y does
    // not change that face's height or normal.
    ExpectVec(hit.point, {10, 2, 0});
    ExpectVec(hit.normal, {0, 1, 0});

    GameObject* quad = s.Make("quad", Vec3(0, 0, 20));
    quad->transform()->SetLocalScale(Vec3(3, 1, 1));
    quad->AddComponent<MeshCollider>()->sharedMesh = FacingQuad();
    ASSERT_TRUE(Physics::Raycast(Ray({1.5f, 0, 15}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->gameObject(), quad);
    // The distance is measured in the world, from z = 15 to z = 20, whatever the object's scale.
    EXPECT_NEAR(hit.distance, 5.0f, kEps);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, kEps);  // 1.5 of the 3-wide quad's half width
}

TEST(Raycast, NearestOfSeveralWins) {
    Scene s;
    // The farthest object is made first, so creation order cannot produce the expected result by
    // chance.
    s.Make("far", {0, 0, 10})->AddComponent<SphereCollider>();
    s.Make("near", {0, 0, 4})->AddComponent<BoxCollider>();
    s.Make("middle", {0, 0, 7})->AddComponent<MeshCollider>()->sharedMesh = FacingQuad();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->Name(), "near");
    EXPECT_NEAR(hit.distance, 3.5f, kEps);
    // The hits come sorted by distance: 3.5 for the box, 7 for the quad and 9.5 for the sphere.
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->Name(), "near");
    EXPECT_EQ(all[1].collider->Name(), "middle");
    EXPECT_EQ(all[2].collider->Name(), "far");
}

TEST(Raycast, MaskDisabledInactiveMissAndMaximumDistance) {
    Scene s;
    GameObject* onNine = s.Make("front", {0, 0, 3}, 9);
    onNine->AddComponent<BoxCollider>();
    GameObject* disabled = s.Make("disabled", {0, 0, 5});
    disabled->AddComponent<BoxCollider>()->SetEnabled(false);
    GameObject* inactive = s.Make("inactive", {0, 0, 6});
    inactive->AddComponent<BoxCollider>();
    inactive->SetActive(false);
    s.Make("back", {0, 0, 8})->AddComponent<BoxCollider>();
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->Name(), "front");
    // The mask has one bit per layer. Leaving out bit 9 hides "front", so the ray must pass the
    // disabled and the inactive box and reach "back".
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, ~(1 << 9)));
    EXPECT_EQ(hit.collider->Name(), "back");  // disabled and inactive ones are skipped
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, 1 << 9));
    EXPECT_EQ(hit.collider->Name(), "front");

    EXPECT_FALSE(Physics::Raycast(ray, hit, 2.4f)) << "front face is 2.5 away";
    // The limit is inclusive: the face at 3 - 0.5 = 2.5 still counts when the maximum is exactly
    // 2.5.
    EXPECT_TRUE(Physics::Raycast(ray, hit, 2.5f));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, 0, 1}), hit)) << "passes above everything";
    // An empty mask selects no layer, so nothing can be hit.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 100.0f, 0));

    // Enabling takes effect on the next ray. The box at z = 5 now comes before "back" at 8.
    disabled->GetComponent<BoxCollider>()->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100.0f, ~(1 << 9)));
    EXPECT_EQ(hit.collider->Name(), "disabled");
}

TEST(Raycast, MeshBackFacesAreHitOnlyWhenAsked) {
    Scene s;
    auto* mc = s.Make("quad", {0, 0, 0})->AddComponent<MeshCollider>();
    mc->sharedMesh = FacingQuad();
    RaycastHit hit;
    // The quad faces -Z, so a ray from +Z going down meets its back. When such a hit is allowed,
    // the normal is turned round from -Z to +Z.
    Ray fromBehind({0, 0, 5}, {0, 0, -1});
    EXPECT_FALSE(Physics::Raycast(fromBehind, hit));
    mc->hitBackFaces = true;
    ASSERT_TRUE(Physics::Raycast(fromBehind, hit));
    ExpectVec(hit.normal, {0, 0, 1});  // faces the ray
}

TEST(Raycast, EmptyAndDegenerateTrianglesAreSkipped) {
    Scene s;
    auto flat = std::make_shared<Mesh>("flat");
    // A sliver (three points on a line) in front of a real triangle.
    flat->SetVertices({{-1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {-1, -1, 2}, {0, 1, 2}, {1, -1, 2}});
    // The ray passes through the middle of the sliver at z = 1, where a hit would give a distance
    // of 4. The expected 5 is the real triangle at z = 2. Its index is 1, so skipped triangles
    // still count in the numbering.
    flat->SetTriangles({0, 1, 2, 3, 4, 5});
    s.Make("flat", {0, 0, 0})->AddComponent<MeshCollider>()->sharedMesh = flat;
    auto empty = std::make_shared<Mesh>("empty");
    // A mesh with no vertices or triangles must be passed over without stopping the search.
    s.Make("empty", {0, 0, 0})->AddComponent<MeshCollider>()->sharedMesh = empty;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -3}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.distance, 5.0f, kEps);
}

TEST(Raycast, VertexEditMovesBoundsAndCollider) {
    Scene s;
    GameObject* go = s.Make("film", {0, 0, 0});
    go->AddComponent<MeshFilter>(FacingQuad());
    go->AddComponent<MeshRenderer>();
    auto* mc = go->AddComponent<MeshCollider>();  // follows the filter's mesh
    RaycastHit hit;
    Ray ray({0.5f, 0.5f, -5}, {0, 0, 1});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 5.0f, kEps);

    Mesh* own = go->GetComponent<MeshFilter>()->GetMesh();
    auto v = own->Vertices();
    for (auto& p : v) p.z += 2.0f;
    // The collider is not told about the edit. The mesh bounds, the renderer's bounds and the next
    // ray must all follow from setting the vertices, and moving the quad by 2 makes the distance 5
    // + 2 = 7.
    own->SetVertices(v);
    EXPECT_NEAR(own->Bounds().center.z, 2.0f, kEps);
    EXPECT_NEAR(go->GetComponent<MeshRenderer>()->WorldBounds().center.z, 2.0f, kEps);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 7.0f, kEps);
    // Read after a ray has hit the moved quad, so any rebuild the edit caused is already counted
    // and the next ray must add none.
    int builds = mc->BuildCount();
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(mc->BuildCount(), builds) << "an unchanged mesh keeps its tree";
}

TEST(Bvh, AgreesWithBruteForceOnRandomRays) {
    auto mesh = MeshPrimitives::Torus(1.0f, 0.3f, 48, 24);
    Bvh bvh;
    bvh.Build(mesh->Vertices(), mesh->Triangles());
    EXPECT_EQ(bvh.TriangleCount(), mesh->TriangleCount());
    // The fixed seed gives the same rays on each run, so a ray number in a failure message can be
    // found again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 o(d(rng) * 3, d(rng) * 3, d(rng) * 3);
        // Targets fill a flat box that reaches 1.3 out, the ring radius 1 plus the tube radius
        // 0.3, so many rays hit while others pass through the hole or miss.
        Vec3 target(d(rng) * 1.3f, d(rng) * 0.3f, d(rng) * 1.3f);
        Vec3 dir = glm::normalize(target - o);
        // Odd rays accept back faces and even ones do not, so both modes are compared in one loop.
        bool back = i % 2;
        TriangleHit a, b;
        bool ha = bvh.Intersect(o, dir, 100.0f, back, a);
        bool hb = Bvh::IntersectBruteForce(mesh->Vertices(), mesh->Triangles(), o, dir, 100.0f, back, b);
        ASSERT_EQ(ha, hb) << "ray " << i;
        if (ha) {
            ++hits;
            // Only the distance is compared, since on an edge shared by two triangles either one
            // is a correct answer.
            EXPECT_NEAR(a.t, b.t, 1e-4f) << "ray " << i;
        }
    }
    // Two searches that missed every ray would agree as well, so more than a quarter of the 2000
    // rays must hit for the comparison to mean something.
    EXPECT_GT(hits, 500);
}
