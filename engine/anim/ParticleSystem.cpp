/*
 * Simulates particle emitters on the processor and hands the result to the 3D pass or to a UI
 * mesh. Update calls Simulate, which ages and moves the live particles, drops the expired ones,
 * then walks the emission timeline and calls Emit for bursts and the steady rate. Drawing reads
 * the same particle list through ColorOf and SizeOf, which work out the current look from age.
 * Bursts at time 0 take their own path, EmitOpeningBursts, because the timeline walk leaves out
 * the start of its window.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ResourceFields.h"
#include "engine/ui/Canvas.h"

namespace engine::anim {
namespace {
// Accepts the two ends in either order; equal ends return the value without drawing a random
// number.
float Between(RandomGenerator& r, const Vec2& range) { return range.x == range.y ? range.x : r.Range(std::min(range.x, range.y), std::max(range.x, range.y)); }
RandomGenerator& Rng(const Component* c) {
    World* w = c->gameObject() ? c->gameObject()->GetWorld() : nullptr;
    return w ? w->random : Random::Generator();
}
}  // namespace

void ParticleSystem::DeclareFields(reflect::RecordBuilder<ParticleSystem>& f) {
    f.Field("duration", &ParticleSystem::duration);
    f.Field("looping", &ParticleSystem::looping);
    f.Field("playOnAwake", &ParticleSystem::playOnAwake);
    f.Field("startLifetime", &ParticleSystem::startLifetime);
    f.Field("startSpeed", &ParticleSystem::startSpeed);
    f.Field("startSize", &ParticleSystem::startSize);
    f.Field("startColor", &ParticleSystem::startColor);
    f.Field("endColor", &ParticleSystem::endColor);
    f.Field("endSize", &ParticleSystem::endSize);
    f.Field("spread", &ParticleSystem::spread);
    f.Field("planar", &ParticleSystem::planar);
    f.Field("gravity", &ParticleSystem::gravity);
    f.Field("rateOverTime", &ParticleSystem::rateOverTime);
    f.Field("bursts", &ParticleSystem::bursts);
    f.Field("maxParticles", &ParticleSystem::maxParticles);
    f.Field("simulationSpace", &ParticleSystem::simulationSpace);
    f.Field("material", &ParticleSystem::material);
    f.Field("additive", &ParticleSystem::additive);
}

void ParticleSystem::OnEnable() {
    gameObject()->GetWorld()->GetSystem<RenderSystem>().Add(static_cast<SceneDrawable*>(this));
    if (playOnAwake) {
        Restart();
        // Code that adds the component sets its bursts only afterwards: without
        // an opening burst now, the first update looks again.
        openingBurstPending_ = particles_.empty();
    }
}

void ParticleSystem::OnDisable() {
    if (auto* rs = gameObject()->GetWorld()->FindSystem<RenderSystem>()) rs->Remove(static_cast<SceneDrawable*>(this));
}

bool ParticleSystem::DrawsIn3D() const {
    GameObject* go = gameObject();
    return go && !go->GetComponent<ParticleGraphic>() && !go->GetComponentInParent<ui::Canvas>();
}

int ParticleSystem::DrawLayer() const { return gameObject() ? gameObject()->Layer() : 0; }

const Material& ParticleSystem::EffectiveMaterial() const {
    // The returned reference outlives the temporary pointer because DefaultMaterial keeps its
    // materials in statics.
    return material ? *material : *ParticleBillboards::DefaultMaterial(additive);
}

SceneDrawable::Batch ParticleSystem::PrepareFor(const Camera& camera) {
    Batch b;
    if (particles_.empty() || !DrawsIn3D()) return b;
    const Material& m = EffectiveMaterial();
    // Additive light is the same in any order; alpha needs the far ones first.
    bool sort = m.GetShader()->Desc().blend == BlendMode::Alpha;
    const Transform* ct = camera.transform();
    // The batch points into this emitter's own mesh, which the next camera's call refills.
    b.mesh = &billboards_.Build(*this, ct->Right(), ct->Up(), ct->Forward(), sort);
    b.material = &m;
    return b;
}

void ParticleSystem::Update() {
    if (openingBurstPending_) {
        openingBurstPending_ = false;
        // Skipped once the clock has moved or the emitter was stopped, so the late opening burst
        // can't go out mid-cycle.
        if (playing_ && time_ <= 0) EmitOpeningBursts();
    }
    Simulate(Time::DeltaTime());
}

void ParticleSystem::EmitOpeningBursts() {
    for (const Burst& b : bursts)
        if (b.time <= 0) Emit(b.count);
}

void ParticleSystem::Play() {
    // A second Play changes nothing while running; Restart stops first so that the clock does go
    // back to 0.
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitDebt_ = 0;
    openingBurstPending_ = false;
    EmitOpeningBursts();  // bursts at time 0 go out at once
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    RandomGenerator& rng = Rng(this);
    Transform* t = transform();
    // Particles beyond the cap are dropped, not queued for later; a negative cap counts as 0.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) {
        Particle p;
        float cone = std::clamp(spread, 0.0f, 180.0f) * math::kDeg2Rad;
        Vec3 dir;
        if (planar) {
            float a = rng.Range(-cone, cone);
            dir = Vec3(-std::sin(a), std::cos(a), 0);
        } else {
            // Uniform over the spherical cap around +Y.
            float cosMax = std::cos(cone);
            // Equal bands of height on a sphere have equal area, so an even pick of y spreads
            // directions evenly. A spread of 60 gives y from 0.5 to 1.
            float y = rng.Range(cosMax, 1.0f), phi = rng.Range(0.0f, 2 * math::kPi);
            float r = std::sqrt(std::max(0.0f, 1 - y * y));
            dir = Vec3(r * std::cos(phi), y, r * std::sin(phi));
        }
        p.velocity = dir * Between(rng, startSpeed);
        p.position = Vec3(0);
        // World-space particles take the emitter's place and heading at birth and no longer follow
        // it; local ones start at its origin and move with it.
        if (simulationSpace == Space::World && t) {
            p.position = t->Position();
            p.velocity = t->TransformDirection(p.velocity);
        }
        // The floor keeps the division by lifetime in ColorOf and SizeOf defined.
        p.lifetime = std::max(Between(rng, startLifetime), 1e-3f);
        p.size = Between(rng, startSize);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vec3 g(0, -gravity, 0);
    // Gravity points down in the world, so for local particles it is turned into the emitter's
    // axes; a tilted emitter still drops them straight down.
    if (simulationSpace == Space::Local && transform()) g = transform()->InverseTransformDirection(g);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees room under the cap. New ones join after
    // the ageing loop and so start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float t0 = time_, t1 = time_ + dt;
    // The loop below subtracts this length on each lap, so it must stay above 0 for the walk to
    // end.
    float d = std::max(duration, 1e-3f);
    // Walks the emission window cycle by cycle so bursts repeat on every loop.
    while (true) {
        // With a duration of 2, a clock at 1.9 and a step of 0.3, the first lap covers 1.9 to 2
        // and the second 0 to 0.2.
        float end = std::min(t1, d);
        // The start is excluded and the end included, so a burst on the boundary between two steps
        // fires once. Bursts timed after the duration don't fire.
        for (const Burst& b : bursts)
            if (b.time > t0 && b.time <= end) Emit(b.count);
        emitDebt_ += std::max(rateOverTime, 0.0f) * (end - t0);
        // Whole particles go out and the fraction is carried over: at rate 10 and steps of 0.016 s
        // the debt grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (t1 < d) {
            time_ = t1;
            break;
        }
        if (!looping) {
            playing_ = false;
            time_ = d;
            break;
        }
        t0 = 0;
        t1 -= d;
        EmitOpeningBursts();
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = math::Clamp01(p.age / p.lifetime);
    // endColor is a multiplier read at draw time, so changing it affects live particles. A start
    // alpha of 0.8 with an end alpha of 0 shows 0.4 at half life.
    Color end(p.color.r * endColor.r, p.color.g * endColor.g, p.color.b * endColor.b, p.color.a * endColor.a);
    return Color::Lerp(p.color, end, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = math::Clamp01(p.age / p.lifetime);
    // A start size of 2 with endSize 0.5 gives 1.5 at half life.
    return p.size * math::Lerp(1.0f, endSize, t);
}

void ParticleGraphic::DeclareFields(reflect::RecordBuilder<ParticleGraphic>& f) {
    f.Base<ui::Graphic>();
    f.Field("sprite", &ParticleGraphic::spritePath);
}

void ParticleGraphic::Awake() {
    // The sprite is looked up here once, so a path changed after waking has no effect.
    if (!spritePath.empty()) sprite_ = ui::Sprites::Get(spritePath);
}

std::shared_ptr<Texture> ParticleGraphic::MainTexture() const { return sprite_ ? sprite_->texture : nullptr; }

void ParticleGraphic::PopulateMesh(ui::UIMesh& out) const {
    const ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
    if (!ps) return;
    Vec4 uv = sprite_ ? sprite_->uv : Vec4(0, 0, 1, 1);
    for (const auto& p : ps->Particles()) {
        // The mesh is in this object's local space, so world-space particles are brought back into
        // it.
        Vec3 pos = ps->simulationSpace == ParticleSystem::Space::World ? transform()->InverseTransformPoint(p.position) : p.position;
        float h = ps->SizeOf(p) * 0.5f;
        Color c = ps->ColorOf(p);
        c = {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
        out.AddRect(Vec2(pos) - Vec2(h), Vec2(pos) + Vec2(h), uv, c);
    }
}

}  // namespace engine::anim
