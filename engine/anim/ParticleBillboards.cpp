/*
 * Turns an emitter's particles into one mesh of camera-facing quads and supplies the shaders, dot
 * texture and shared materials used when no material is set. Build finds the particle-to-world
 * matrix, picks a drawing order, then writes four corners per particle in that order. Its buffers
 * are kept between calls, so a later Build overwrites the mesh an earlier one returned.
 * DefaultMaterial names its shaders by string, so registration has to come before its materials
 * are first made.
 */
#include "engine/anim/ParticleBillboards.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::anim {
namespace {
// Camera-facing particles: both sides, no depth writes, tinted by vertex colour.
bool RegisterShaders() {
    auto base = Shader::Find("Unlit/Transparent");
    if (!base) return false;
    ShaderDesc d = base->Desc();
    d.name = "Particles/Alpha";
    d.cull = CullMode::Off;
    Shader::Register(d);
    // The same description is reused, so the additive shader keeps the culling set above and
    // differs in name and blend alone.
    d.name = "Particles/Additive";
    d.blend = BlendMode::Additive;
    Shader::Register(d);
    return true;
}
// Before any prefab names them.
const bool kShadersRegistered = RegisterShaders();
}  // namespace

bool ParticleBillboards::ShadersRegistered() { return kShadersRegistered; }

const Mesh& ParticleBillboards::Build(const ParticleSystem& ps, const Vec3& right, const Vec3& up, const Vec3& forward,
                                      bool sortBackToFront) {
    const auto& particles = ps.Particles();
    const size_t n = particles.size();
    const Transform* t = ps.transform();
    const bool local = ps.simulationSpace == ParticleSystem::Space::Local && t;
    Mat4 toWorld = local ? t->LocalToWorldMatrix() : Mat4(1.0f);
    // The emitter's scale grows its particles in both spaces, as a designer scaling an effect expects.
    float scale = 1.0f;
    if (t) {
        Vec3 s = glm::abs(t->LossyScale());
        // Quads stay square, so the largest axis wins: a scale of (1, -3, 2) gives 3.
        scale = std::max({s.x, s.y, s.z});
    }

    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    if (sortBackToFront && n > 1) {
        keys_.resize(n);
        // The key is distance along the view direction, so keys 2, 7, 4 give the order 1, 2, 0,
        // farthest first.
        for (size_t i = 0; i < n; ++i) keys_[i] = glm::dot(Vec3(toWorld * Vec4(particles[i].position, 1.0f)), forward);
        std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return keys_[a] > keys_[b]; });
    }

    Mesh& m = *mesh_;
    auto& vs = m.MutableVertices();
    auto& ns = m.MutableNormals();
    auto& uv = m.MutableUV();
    auto& cs = m.MutableColors();
    vs.resize(n * 4);
    ns.assign(n * 4, -forward);
    cs.resize(n * 4);
    // Texture corners depend on neither position nor order, so they are refilled just when the
    // count changes.
    if (uv.size() != n * 4) {
        uv.resize(n * 4);
        for (size_t q = 0; q < n; ++q) {
            uv[q * 4 + 0] = {0, 0};
            uv[q * 4 + 1] = {0, 1};
            uv[q * 4 + 2] = {1, 1};
            uv[q * 4 + 3] = {1, 0};
        }
    }
    for (size_t q = 0; q < n; ++q) {
        const auto& p = particles[order_[q]];
        Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
        float h = ps.SizeOf(p) * 0.5f * scale;
        Vec3 r = right * h, u = up * h;
        // Corners run bottom left, top left, top right, bottom right, matching the texture
        // coordinates above.
        vs[q * 4 + 0] = c - r - u;
        vs[q * 4 + 1] = c - r + u;
        vs[q * 4 + 2] = c + r + u;
        vs[q * 4 + 3] = c + r - u;
        Color col = ps.ColorOf(p);
        cs[q * 4 + 0] = cs[q * 4 + 1] = cs[q * 4 + 2] = cs[q * 4 + 3] = col;
    }
    // quads_ starts at a value no count reaches, so the first call sets the list even with no
    // particles. Quad 1 starts at vertex 4 and gets 4, 5, 6 and 4, 6, 7.
    if (quads_ != n) {
        // Index lists only change with the particle count.
        std::vector<uint32_t> idx(n * 6);
        for (uint32_t q = 0; q < n; ++q) {
            uint32_t b = q * 4;
            uint32_t* o = &idx[q * 6];
            o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
        }
        m.SetTriangles(std::move(idx));
        quads_ = n;
    }
    m.MarkVerticesChanged(false);
    return m;
}

std::shared_ptr<Texture> ParticleBillboards::SoftDot() {
    static std::shared_ptr<Texture> tex = [] {
        constexpr int kSide = 64;
        auto t = std::make_shared<Texture>(kSide, kSide, TextureFormat::RGBA32, true);
        t->SetName("ParticleSoftDot");
        std::vector<Color32> px(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
                // Without the cap at 1, the falloff would go negative past the rim and squaring
                // would light the corners up again. At d = 0.5 the alpha is 0.75 squared, 0.5625,
                // stored as 143.
                float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Smooth falloff to zero at the rim, so quads never show their edges.
                float a = 1 - d * d;
                a = a * a;
                px[y * kSide + x] = Color32{255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))};
            }
        t->SetPixels32(px);
        t->Apply();
        return t;
    }();
    return tex;
}

std::shared_ptr<Material> ParticleBillboards::DefaultMaterial(bool additive) {
    if (!kShadersRegistered) RegisterShaders();
    auto make = [](const char* shader) {
        auto m = std::make_shared<Material>(shader);
        m->SetName(shader);
        m->SetMainTexture(SoftDot());
        return m;
    };
    // Both materials are made once and shared, so a change to one shows on every emitter that uses
    // it.
    static std::shared_ptr<Material> alpha = make("Particles/Alpha");
    static std::shared_ptr<Material> add = make("Particles/Additive");
    return additive ? add : alpha;
}

}  // namespace engine::anim
