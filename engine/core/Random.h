#pragma once
// The game's one random source; seedable so runs and tests repeat.

#include <cstdint>

namespace engine {

class Random {
  public:
    static void seed(uint32_t s);
    static float value();                      // [0, 1]
    static float range(float min, float max);  // [min, max]
    static int range(int min, int max);        // [min, max) ; min when max <= min
    static bool chance(float probability);
};

}  // namespace engine
