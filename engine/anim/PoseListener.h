#pragma once
// Told once per frame, after every pose and matrix is up to date (renderers that skin on the CPU).

namespace engine {

class PoseListener {
  public:
    virtual ~PoseListener() = default;
    virtual void posed() = 0;
};

}  // namespace engine
