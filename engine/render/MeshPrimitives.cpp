/*
 * Generates meshes for basic shapes. Each shape fills a Builder with vertices and triangles,
 * either by revolving a profile of rings around +Y (Lathe), by placing flat rectangles (Face) or
 * by laying out its own grid, and then calls Build. Callers need not care about winding, because
 * Tri turns each triangle to agree with its vertices' normals; those normals therefore have to be
 * right before any triangle is added. Surfaces that meet at a hard edge get separate vertices, so
 * each side keeps its own normal.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// Add grows v, n and uv together, so one index fits all three. Build moves them out, so a Builder
// makes one mesh.
struct Builder {
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    uint32_t Add(const Vec3& p, const Vec3& normal, const Vec2& t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Emits the triangle so that it faces along its vertices' normals; drops slivers.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
        // The squared length is four times the squared area. Rings of radius 0 at poles and cap
        // centres collapse one triangle of each quad, and this test removes it.
        if (glm::dot(face, face) < 1e-14f) return;
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // Corners must go round the outline, in either direction; the split runs from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Build(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        // Triangles come last because they are checked against the vertex count, and by then the
        // normals match in number, so SetTriangles keeps them.
        m->SetVertices(std::move(v), false);
        m->SetNormals(std::move(n));
        m->SetUV(std::move(uv));
        m->SetTriangles(std::move(idx));
        return m;
    }
};

// A ring of a surface of revolution: radius and height, with the normal in the (radius, y) plane.
struct Ring {
    float r, y, nr, ny, v;
};

// Revolves consecutive rings around +Y; capUV maps texture coordinates from above instead of around.
void Lathe(Builder& b, const std::vector<Ring>& rings, int segments, bool capUV = false, float capRadius = 1.0f) {
    // Indices start after the vertices already present, which lets one Builder take several
    // surfaces.
    uint32_t base = static_cast<uint32_t>(b.v.size());
    for (const Ring& ring : rings) {
        // Runs to segments inclusive: the last column repeats the first one's position with the
        // other end of the texture, so the image does not run backwards across the seam. Eight
        // segments give nine vertices per ring.
        for (int j = 0; j <= segments; ++j) {
            float u = static_cast<float>(j) / segments;
            float a = u * 2.0f * math::kPi;
            float c = std::cos(a), s = std::sin(a);
            Vec3 p(ring.r * c, ring.y, ring.r * s);
            Vec3 nn = glm::normalize(Vec3(ring.nr * c, ring.ny, ring.nr * s));
            // For caps, x from -capRadius to +capRadius maps to 0..1, and z likewise, which cuts a
            // disc out of the texture.
            Vec2 t = capUV ? Vec2(0.5f + p.x / (2 * capRadius), 0.5f + p.z / (2 * capRadius)) : Vec2(1.0f - u, ring.v);
            b.Add(p, nn, t);
        }
    }
    uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            // a lies on ring i and c straight across on ring i + 1. With 8 segments the stride is
            // 9, so i = 1, j = 2 joins base + 11, 12, 21 and 20.
            uint32_t a = base + i * stride + j, c = a + stride;
            b.Quad(a, a + 1, c + 1, c);
        }
}

void Face(Builder& b, const Vec3& normal, const Vec3& uAxis, const Vec3& vAxis, const Vec3& half) {
    // The dot product picks the half size along the normal's axis: normal (0, 0, -1) with half (1,
    // 2, 3) gives the centre (0, 0, -3). This needs unit vectors along the axes.
    Vec3 c = normal * glm::dot(glm::abs(normal), half);
    Vec3 du = uAxis * glm::dot(glm::abs(uAxis), half);
    Vec3 dv = vAxis * glm::dot(glm::abs(vAxis), half);
    uint32_t i0 = b.Add(c - du - dv, normal, {0, 0});
    uint32_t i1 = b.Add(c + du - dv, normal, {1, 0});
    uint32_t i2 = b.Add(c + du + dv, normal, {1, 1});
    uint32_t i3 = b.Add(c - du + dv, normal, {0, 1});
    b.Quad(i0, i1, i2, i3);
}

// The six faces with (normal, u, v) so that each face's texture reads upright from outside.
const Vec3 kFaces[6][3] = {
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(const Vec3& size) {
    Builder b;
    // abs lets a negative size give the same box as a positive one.
    Vec3 half = glm::abs(size) * 0.5f;
    for (const auto& f : kFaces) Face(b, f[0], f[1], f[2], half);
    return b.Build("Box");
}

std::shared_ptr<Mesh> MeshPrimitives::RoundedBox(const Vec3& size, float radius, int segments) {
    Vec3 half = glm::abs(size) * 0.5f;
    // The radius cannot pass the smallest half size: a 2 x 1 x 4 box asked for radius 1 gets 0.5.
    float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (r <= 1e-6f) return Box(size);
    segments = std::max(segments, 1);
    // The box of the rounding centres: each surface point lies exactly r away from its nearest
    // point in here.
    Vec3 inner = half - Vec3(r);
    // Grid coordinates along one axis: fine steps over the rounded ends, one step across the flat middle.
    auto samples = [&](float h) {
        std::vector<float> s;
        // Cosine spacing puts the fine steps near the outer ends. With h = 1, r = 0.5 and two
        // segments the result is -1, -0.854, -0.5, 0.5, 0.854, 1.
        for (int k = 0; k <= segments; ++k) s.push_back(-h + r * (1.0f - std::cos(0.5f * math::kPi * k / segments)));
        for (int k = segments; k >= 0; --k) {
            float x = h - r * (1.0f - std::cos(0.5f * math::kPi * k / segments));
            // When the radius takes up the whole half size, both ends meet at 0; the repeated
            // coordinate is skipped so the grid gets no zero-width column.
            if (x > s.back() + 1e-6f) s.push_back(x);
        }
        return s;
    };
    Builder b;
    for (const auto& f : kFaces) {
        Vec3 nrm = f[0], ua = f[1], va = f[2];
        float hu = glm::dot(glm::abs(ua), half), hv = glm::dot(glm::abs(va), half), hn = glm::dot(glm::abs(nrm), half);
        std::vector<float> su = samples(hu), sv = samples(hv);
        uint32_t base = static_cast<uint32_t>(b.v.size());
        for (float tv : sv)
            for (float tu : su) {
                Vec3 p = nrm * hn + ua * tu + va * tv;
                // Clamping gives the nearest rounding centre. Along the face normal p stays r
                // outside the inner box, so the vector normalised next is not zero. Over the flat
                // middle it is the face normal itself; at an edge it leans 45 degrees, where the
                // neighbouring face ends on the same point.
                Vec3 in = glm::clamp(p, -inner, inner);
                Vec3 dir = glm::normalize(p - in);
                b.Add(in + dir * r, dir, {(tu + hu) / (2 * hu), (tv + hv) / (2 * hv)});
            }
        uint32_t w = static_cast<uint32_t>(su.size());
        for (uint32_t j = 0; j + 1 < sv.size(); ++j)
            for (uint32_t i = 0; i + 1 < w; ++i) {
                uint32_t a = base + j * w + i;
                b.Quad(a, a + 1, a + 1 + w, a + w);
            }
    }
    return b.Build("RoundedBox");
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Builder b;
    // Side and caps are separate surfaces, so the rim has one set of vertices facing outward and
    // another facing up or down.
    Lathe(b, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    Lathe(b, {{radius, h, 0, 1, 0}, {0, h, 0, 1, 0}}, segments, true, radius);
    Lathe(b, {{0, -h, 0, -1, 0}, {radius, -h, 0, -1, 0}}, segments, true, radius);
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::Tube(float outerRadius, float innerRadius, float height, int segments) {
    segments = std::max(segments, 3);
    // An inner radius of 0 collapses the inner wall, and one equal to the outer radius collapses
    // the end rings; Tri drops those triangles.
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    float h = height * 0.5f;
    Builder b;
    Lathe(b, {{outerRadius, -h, 1, 0, 0}, {outerRadius, h, 1, 0, 1}}, segments);
    // The radial normal is -1, so the inner wall faces the axis.
    Lathe(b, {{innerRadius, -h, -1, 0, 0}, {innerRadius, h, -1, 0, 1}}, segments);
    Lathe(b, {{innerRadius, h, 0, 1, 0}, {outerRadius, h, 0, 1, 0}}, segments, true, outerRadius);
    Lathe(b, {{innerRadius, -h, 0, -1, 0}, {outerRadius, -h, 0, -1, 0}}, segments, true, outerRadius);
    return b.Build("Tube");
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        // phi runs from the bottom pole (0) to the top pole (pi). With two rings the profile is
        // pole, equator, pole.
        float phi = math::kPi * i / rings;
        float s = std::sin(phi), c = -std::cos(phi);
        profile.push_back({radius * s, radius * c, s, c, static_cast<float>(i) / rings});
    }
    Builder b;
    Lathe(b, profile, segments);
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // Half the length of the straight part. height includes both caps: radius 0.5 and height 2
    // give 0.5, while height 0.6 gives 0 and so a sphere 1 high.
    float cyl = std::max(height - 2 * radius, 0.0f) * 0.5f;
    float total = 2 * cyl + 2 * radius;
    std::vector<Ring> profile;
    auto add = [&](float phi, float yOffset) {
        float s = std::sin(phi), c = -std::cos(phi);
        float y = yOffset + radius * c;
        // The texture's v follows height, not arc length, and reaches 0 and 1 at the poles.
        profile.push_back({radius * s, y, s, c, (y + cyl + radius) / total});
    };
    for (int i = 0; i <= rings; ++i) add(0.5f * math::kPi * i / rings, -cyl);
    // The equator is added twice, at -cyl and +cyl, and the band between the two forms the
    // straight wall. When cyl is 0 the band has no height and Tri drops it.
    for (int i = 0; i <= rings; ++i) add(0.5f * math::kPi + 0.5f * math::kPi * i / rings, cyl);
    Builder b;
    Lathe(b, profile, segments);
    return b.Build("Capsule");
}

std::shared_ptr<Mesh> MeshPrimitives::Torus(float radius, float tubeRadius, int segments, int tubeSegments) {
    segments = std::max(segments, 3);
    tubeSegments = std::max(tubeSegments, 3);
    std::vector<Ring> profile;
    // The profile goes once round the tube, from the side nearest the axis through the bottom, and
    // repeats its first ring to close the surface with v = 1.
    for (int i = 0; i <= tubeSegments; ++i) {
        float a = 2 * math::kPi * i / tubeSegments;
        profile.push_back({radius - tubeRadius * std::cos(a), -tubeRadius * std::sin(a), -std::cos(a), -std::sin(a),
                           static_cast<float>(i) / tubeSegments});
    }
    Builder b;
    Lathe(b, profile, segments);
    return b.Build("Torus");
}

std::shared_ptr<Mesh> MeshPrimitives::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    // Perpendicular to the slope in the (radius, y) plane: radius 3 and height 4 give (0.8, 0.6),
    // at right angles to the slope's direction (-3, 4).
    Vec2 side = glm::normalize(Vec2(height, radius));
    Builder b;
    // The tip is a full ring of radius 0, so each segment has its own tip vertex with its own
    // normal.
    Lathe(b, {{radius, -h, side.x, side.y, 0}, {0, h, side.x, side.y, 1}}, segments);
    Lathe(b, {{0, -h, 0, -1, 0}, {radius, -h, 0, -1, 0}}, segments, true, radius);
    return b.Build("Cone");
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(const Vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    for (int j = 0; j <= subdivisions; ++j)
        for (int i = 0; i <= subdivisions; ++i) {
            float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
            b.Add({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    // Vertices per row, one more than the cells: two subdivisions give 9 vertices and 8 triangles,
    // and the cell i = 0, j = 1 joins 3, 4, 7 and 6.
    uint32_t w = static_cast<uint32_t>(subdivisions + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(subdivisions); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(subdivisions); ++i) {
            uint32_t a = j * w + i;
            b.Quad(a, a + 1, a + 1 + w, a + w);
        }
    return b.Build("Plane");
}

std::shared_ptr<Mesh> MeshPrimitives::Quad(const Vec2& size) {
    Builder b;
    // A half depth of 0 puts the rectangle in the plane z = 0, facing -Z.
    Face(b, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, Vec3(size.x * 0.5f, size.y * 0.5f, 0));
    return b.Build("Quad");
}

std::shared_ptr<Mesh> MeshPrimitives::ByName(std::string_view name) {
    // Case, white space, '_' and '-' are ignored, so "Rounded Box" and "rounded_box" both become
    // "roundedbox". An unknown name returns null, which the caller has to handle.
    std::string key;
    for (char c : name)
        if (!std::isspace(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key == "box" || key == "cube") return Box();
    if (key == "roundedbox") return RoundedBox();
    if (key == "cylinder") return Cylinder();
    if (key == "tube") return Tube();
    if (key == "sphere") return Sphere();
    if (key == "capsule") return Capsule();
    if (key == "torus") return Torus();
    if (key == "cone") return Cone();
    if (key == "plane") return Plane();
    if (key == "quad") return Quad();
    return nullptr;
}

}  // namespace engine
