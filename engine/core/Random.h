#pragma once
// Seedable uniform random numbers. The engine holds one generator per world;
// the static calls use the current world's generator.
#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 12345u) : rng_(seed) {}
    void Seed(uint32_t seed) { rng_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float Value();
    std::mt19937& Engine() { return rng_; }

private:
    std::mt19937 rng_;
};

struct Random {
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static RandomGenerator& Generator();
};

}  // namespace engine
