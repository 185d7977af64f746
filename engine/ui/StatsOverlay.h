#pragma once
// The frame-time overlay F3 shows and hides: the engine's frame statistics (mean, p50, p99,
// maximum, slow and frozen frames, the split by part) and a graph of the last frames, with the
// 16.7 ms line marked. Showing it turns collecting on.

namespace engine {

class UiDrawList;

class StatsOverlay {
  public:
    static constexpr const char* kToggleKey = "F3";

    static bool visible() { return visible_; }
    static void setVisible(bool on);
    static void update();  // reads the toggle key
    static void draw(UiDrawList& list);

  private:
    static inline bool visible_ = false;
};

}  // namespace engine
