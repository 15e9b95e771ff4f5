/*
 * Checks generated shapes, mesh editing and the OBJ reader. The shape test judges every triangle
 * by its winding and compares a few sizes with known values. The editing tests look at the
 * version, bounds and normals after a change. The reader tests parse text held in memory, so
 * positions in error messages can be matched exactly, and one load by path shows what a missing
 * file yields.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshPrimitives.h"

using namespace engine;

// Every primitive: triangles face outward (away from the shape's centre line),
// normals have unit length, texture coordinates stay in [0, 1].
TEST(MeshPrimitives, FacesPointOutwardWithUnitNormals) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        bool axial;  // outward means away from the Y axis (torus: away from its tube's core)
    };
    const Case cases[] = {
        {"box", MeshPrimitives::Box({1, 2, 3}), false},
        {"rounded box", MeshPrimitives::RoundedBox({1, 2, 3}, 0.2f, 3), false},
        {"cylinder", MeshPrimitives::Cylinder(0.5f, 2, 12), false},
        {"sphere", MeshPrimitives::Sphere(0.5f, 12, 8), false},
        {"capsule", MeshPrimitives::Capsule(0.5f, 2, 12, 4), false},
        {"cone", MeshPrimitives::Cone(0.5f, 1, 12), false},
        {"torus", MeshPrimitives::Torus(1, 0.25f, 16, 8), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.TriangleCount(), 0u);
        ASSERT_EQ(m.Normals().size(), m.VertexCount());
        ASSERT_EQ(m.UV().size(), m.VertexCount());
        int inward = 0;
        for (size_t i = 0; i < m.Triangles().size(); i += 3) {
            Vec3 a = m.Vertices()[m.Triangles()[i]], b = m.Vertices()[m.Triangles()[i + 1]],
                 d = m.Vertices()[m.Triangles()[i + 2]];
            // The corner order decides the sign of this product, so it tests the winding and not
            // the stored normals.
            Vec3 face = glm::cross(b - a, d - a);
            Vec3 centroid = (a + b + d) / 3.0f;
            // The other shapes are convex and centred on the origin, so the centroid itself points
            // outward. For the torus the nearest point of the tube's core, a circle of radius 1,
            // is subtracted: a centroid at x = 0.75 gives -0.25, which is outward on the inner
            // side.
            Vec3 from = c.axial ? centroid - glm::normalize(Vec3(centroid.x, 0, centroid.z)) : centroid;
            // A triangle without area has a zero product and is counted as inward as well.
            if (glm::dot(face, from) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0);
        for (auto& n : m.Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (auto& uv : m.UV()) {
            EXPECT_GE(uv.x, -1e-5f);
            EXPECT_LE(uv.x, 1 + 1e-5f);
            EXPECT_GE(uv.y, -1e-5f);
            EXPECT_LE(uv.y, 1 + 1e-5f);
        }
    }
    // The tube is kept out of the table because its inner wall faces the axis and would fail the
    // outward test.
    auto tube = MeshPrimitives::Tube(1, 0.5f, 2, 16);
    EXPECT_NEAR(tube->Bounds().Size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(MeshPrimitives::Box({1, 2, 3})->Bounds().Size().z, 3.0f, 1e-5f);
    // The capsule's height includes its round ends.
    EXPECT_NEAR(MeshPrimitives::Capsule(0.5f, 3)->Bounds().Size().y, 3.0f, 1e-5f);
    // 4 by 4 cells with two triangles each make 32.
    EXPECT_EQ(MeshPrimitives::Plane({10, 10}, 4)->TriangleCount(), 32u);
    EXPECT_EQ(MeshPrimitives::Quad()->Normals()[0], Vec3(0, 0, -1));
    // The spellings show that case, spaces and underscores do not matter in a name.
    for (const char* n : {"Box", "rounded box", "Rounded_Box", "cylinder", "tube", "sphere", "capsule", "torus", "cone",
                          "plane", "quad"})
        EXPECT_NE(MeshPrimitives::ByName(n), nullptr) << n;
    EXPECT_EQ(MeshPrimitives::ByName("teapot"), nullptr);
}

TEST(Mesh, EditsBumpTheVersionAndRecomputeBoundsAndNormals) {
    auto m = MeshPrimitives::Quad({2, 2});
    uint64_t v0 = m->Version();
    auto verts = m->Vertices();
    for (auto& p : verts) p = Vec3(p.x, 0, p.y);  // lay it flat, now facing +Y... or -Y
    m->SetVertices(verts);
    EXPECT_GT(m->Version(), v0);
    EXPECT_NEAR(m->Bounds().Size().y, 0.0f, 1e-6f);
    EXPECT_NEAR(m->Bounds().Size().z, 2.0f, 1e-6f);
    // The normals were recomputed from the moved vertices, as a quad in the XY plane had none
    // along Y. The sign is left open.
    EXPECT_NEAR(std::abs(m->Normals()[0].y), 1.0f, 1e-5f);
    auto copy = m->Clone();
    // A direct edit of the vertex array has to be followed by MarkVerticesChanged, so that the
    // bounds take in the new height of 5.
    copy->MutableVertices()[0].y = 5;
    copy->MarkVerticesChanged();
    EXPECT_NEAR(m->Bounds().Max().y, 0.0f, 1e-6f) << "copies are independent";
    EXPECT_NEAR(copy->Bounds().Max().y, 5.0f, 1e-6f);
}

TEST(Mesh, BadIndicesAreDroppedWithAnError) {
    Mesh m("bad");
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    LogCapture log;
    // The list holds seven indices. The first three form a valid triangle, the next three refer to
    // vertex 7 of a mesh with three, and the last 2 is left without partners.
    m.SetTriangles({0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.TriangleCount(), 1u);
    EXPECT_TRUE(log.Contains("Mesh 'bad'", LogLevel::Error));
}

TEST(MeshFile, ReadsObjWithSlotsColoursAndNegativeIndices) {
    // Each v line carries a position and a colour. The four-cornered face splits into two
    // triangles and the second usemtl starts a new slot. Negative indices count back from the
    // latest entry, so with four vertices -4 is the first and -2 the third.
    const char* obj = R"(# a square of two triangles and a third slot
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0 1 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl front
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl back
f -4/-4/-1 -2/-2/-1 -3/-3/-1
)";
    std::string err;
    auto m = MeshFile::ParseObj(obj, "mem/square.obj", &err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_EQ(m->SubMeshes().size(), 2u);
    EXPECT_EQ(m->TriangleCount(), 3u);
    EXPECT_EQ(m->Colors().size(), m->VertexCount());
    // Mirrored into our left-handed world.
    EXPECT_NEAR(m->Bounds().Min().x, -1.0f, 1e-6f);
    EXPECT_NEAR(m->Normals()[0].z, 1.0f, 1e-6f);
    // The (b - a) x (c - a) rule gives the file's normal direction.
    const auto& t = m->Triangles();
    const auto& v = m->Vertices();
    // In the file the first corners give (1,0,0) x (1,1,0), which points to +z. Negating x alone
    // would turn that to -z, so the corner order has to be reversed too.
    Vec3 face = glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
    EXPECT_GT(face.z, 0.0f);
}

TEST(MeshFile, ErrorsNameFileAndLineAndMissingFilesGiveAPlaceholder) {
    // The number after the path is the line, counted from 1; 0 stands for a complaint about the
    // text as a whole. Indices are quoted as written in the file.
    const std::pair<const char*, const char*> bad[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "mem/x.obj:3: face index '3' refers to a missing entry"},
        {"v 0 0\n", "mem/x.obj:1: a vertex needs three numbers"},
        {"v 0 0 0\nf 1 1/\n", "mem/x.obj:2: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "mem/x.obj:4: bad face index 'x'"},
        {"# nothing\n", "mem/x.obj:0: no faces"},
    };
    for (auto [text, message] : bad) {
        std::string err;
        EXPECT_EQ(MeshFile::ParseObj(text, "mem/x.obj", &err), nullptr);
        EXPECT_EQ(err, message);
    }
    LogCapture log;
    auto m = MeshFile::Load("Models/Missing");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), "Placeholder");
    EXPECT_GT(m->TriangleCount(), 0u);
    EXPECT_TRUE(log.Contains("Models/Missing", LogLevel::Error));
}
