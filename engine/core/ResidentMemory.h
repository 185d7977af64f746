#pragma once
// How much of the process is in memory, as the system counts it (Linux and Android alike).

namespace engine {

class ResidentMemory {
  public:
    // Megabytes now and at the most so far; 0 where the system does not say.
    static double currentMb();
    static double peakMb();
};

}  // namespace engine
