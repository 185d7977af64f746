#pragma once
// The overlay drawn after the 3D scene, in call order: coloured or textured triangles in screen
// pixels with the origin at the top-left, an optional clip rectangle. Calls queue into the
// current frame; the render system draws and clears the queue in its render(), so make them
// earlier in the frame (update, lateUpdate, a system's lateFrame, or a system render() whose
// order() is below the render system's). Without a render system the calls are dropped.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct Vertex2D {
    float x, y, u, v;
    Color color;
};

class Draw2D {
  public:
    // One run of triangles sharing a texture and a clip rectangle.
    struct Batch {
        const Texture* texture = nullptr;
        bool clipped = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        size_t first = 0, count = 0;  // vertices
    };
    struct Frame {
        std::vector<Vertex2D> vertices;
        std::vector<Batch> batches;
    };

    static void triangles(const Vertex2D* v, size_t count,
                          const Texture* texture = nullptr);  // count % 3 == 0; null texture = plain colour
    static void quad(float x, float y, float w, float h, Color c, const Texture* t = nullptr, float u0 = 0,
                     float v0 = 0, float u1 = 1, float v1 = 1);
    static void setClip(int x, int y, int w, int h);
    static void clearClip();

    // For the render system: whether calls are kept, and the frame's queue (taken and cleared).
    static void setAccepting(bool on);
    static Frame take();
    // The same into `into`, whose old contents go and whose storage the next frame's queue keeps:
    // the overlay's vertices, hundreds of KB, are then not allocated afresh every frame.
    static void take(Frame& into);

  private:
    static void append(const Vertex2D* v, size_t count, const Texture* texture);
};

}  // namespace engine
