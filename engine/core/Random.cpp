#include "engine/core/Random.h"

#include "engine/core/ProcessState.h"
#include "engine/core/World.h"

namespace engine {

int RandomGenerator::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(rng_);
}

float RandomGenerator::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return lo + (hi - lo) * Value();
}

float RandomGenerator::Value() {
    // 24 random bits give every float in [0, 1] on an even grid, 1 included.
    return static_cast<float>(rng_() >> 8) / static_cast<float>((1u << 24) - 1);
}

namespace {
// Used outside any world; the process reset seeds it afresh.
struct Fallback {
    RandomGenerator generator = RandomGenerator();
};
}  // namespace

RandomGenerator& Random::Generator() {
    if (World* w = World::CurrentOrNull()) return w->random;
    return ProcessState::Of<Fallback>("Random").generator;
}
void Random::InitState(uint32_t seed) { Generator().Seed(seed); }
int Random::Range(int lo, int hi) { return Generator().Range(lo, hi); }
float Random::Range(float lo, float hi) { return Generator().Range(lo, hi); }
float Random::Value() { return Generator().Value(); }

}  // namespace engine
