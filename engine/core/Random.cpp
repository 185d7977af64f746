/*
 * Draws each random value from one shared generator with a fixed starting seed, so unseeded runs
 * repeat too.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& gen() {
    static std::mt19937 g(0x5eedu);
    return g;
}
}  // namespace

void Random::seed(uint32_t s) {
    gen().seed(s);
}

float Random::value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen());
}

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(gen());
}

bool Random::chance(float p) {
    return value() < p;
}

}  // namespace engine
