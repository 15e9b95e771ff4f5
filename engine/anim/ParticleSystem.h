#pragma once
// Particle emitters simulated on the processor: bursts and a rate, lifetime,
// speed, spread around the emitter's +Y, gravity, start colour and size,
// colour and size over life, looping or once, world or local space. An
// emitter restarts when its object is activated (when it plays on awake).
// ParticleGraphic draws an emitter's particles on a UI canvas; an emitter
// with no canvas above it draws in the 3D pass as camera-facing quads.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/anim/ParticleBillboards.h"
#include "engine/core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SceneDrawable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::anim {

class ParticleSystem : public ComponentOf<ParticleSystem>, public SceneDrawable {
public:
    enum class Space { Local, World };
    struct Burst {
        float time = 0;
        int count = 10;
        static void DeclareFields(reflect::RecordBuilder<Burst>& f) {
            f.Field("time", &Burst::time);
            f.Field("count", &Burst::count);
        }
    };
    struct Particle {
        Vec3 position, velocity;
        float age = 0, lifetime = 1, size = 1;
        Color color;
    };

    float duration = 2;
    bool looping = true;
    bool playOnAwake = true;
    Vec2 startLifetime{1, 1};  // random between min and max
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Color startColor = Color::White();
    Color endColor = Color::White();  // multiplies the start colour at the end of life
    float endSize = 1;                // multiplies the start size at the end of life
    float spread = 25;                // half-angle of the emission cone, degrees
    bool planar = false;              // emit in the local x-y plane only (UI effects)
    float gravity = 0;                // units per second squared, along world -Y
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    int maxParticles = 1000;
    Space simulationSpace = Space::Local;
    // 3D look: the material's texture and blending; none uses a soft round
    // sprite, added onto what is behind when additive, else alpha-blended.
    std::shared_ptr<Material> material;
    bool additive = false;

    static void DeclareFields(reflect::RecordBuilder<ParticleSystem>& f);

    void Play();
    // Stops emitting; live particles finish their lives unless cleared.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Restart() {
        Stop(true);
        Play();
    }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Colour and size of a particle now, after its over-life changes.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // Advances by dt seconds (Update does this each frame with the frame time).
    void Simulate(float dt);
    void Emit(int count);

    // The 3D pass: nothing when a UI canvas or a ParticleGraphic draws this emitter.
    bool DrawsIn3D() const;
    int DrawLayer() const override;
    Batch PrepareFor(const Camera& camera) override;
    bool DrawsNothing() const override { return particles_.empty() || !DrawsIn3D(); }
    const Material& EffectiveMaterial() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    bool openingBurstPending_ = false;
    void EmitOpeningBursts();
    ParticleBillboards billboards_;
};

class ParticleGraphic : public ComponentOf<ParticleGraphic, ui::Graphic> {
public:
    std::string spritePath = "UI/Glow";
    static void DeclareFields(reflect::RecordBuilder<ParticleGraphic>& f);
    ParticleGraphic() { raycastTarget = false; }
    void PopulateMesh(ui::UIMesh& out) const override;
    std::shared_ptr<Texture> MainTexture() const override;

protected:
    void Awake() override;

private:
    std::shared_ptr<ui::Sprite> sprite_;
};

}  // namespace engine::anim

RB_ENUM_NAMES(engine::anim::ParticleSystem::Space, {"Local", engine::anim::ParticleSystem::Space::Local},
              {"World", engine::anim::ParticleSystem::Space::World})
