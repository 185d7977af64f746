#pragma once
// Puts movie pictures on the screen: the one place the media module meets the renderer. It
// turns each new picture into a texture and queues a full-screen black backdrop with the
// picture letterboxed on it into the 2D overlay. A port that shows movies another way swaps
// MovieScreen.cpp; the picture is there through MoviePlayer::frame() either way.

#include <cstdint>
#include <memory>

namespace engine {

struct MovieFrame;
class Texture;

class MovieScreen {
  public:
    MovieScreen();
    ~MovieScreen();

    // Queue this frame's drawing of `frame` (null: the backdrop alone) on a screen of w x h pixels.
    void draw(const MovieFrame* frame, int screenWidth, int screenHeight);
    void release();  // drop the texture

    // Where a picture of w x h lands on the screen: centred, as large as fits, aspect kept.
    struct Rect {
        float x, y, w, h;
    };
    static Rect fit(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

  private:
    std::shared_ptr<Texture> texture_;
    int64_t shownIndex_ = -1;
};

}  // namespace engine
