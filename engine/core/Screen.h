#pragma once
// The size of the screen the game draws on, in pixels. The window sets it; headless runs keep
// the default landscape size so layout and hit testing work without a display.

namespace engine {

class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void set(int w, int h, float dpi = 96.0f) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
        dpi_ = dpi;
    }

  private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
};

}  // namespace engine
