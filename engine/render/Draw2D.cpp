/*
 * Gathers overlay triangles in one process-wide queue until the renderer takes them as a frame.
 * Shapes are added to a single vertex array, and a new batch starts when the texture or clip
 * differs from the last batch, which keeps the call order. Shapes given while the queue is not
 * accepting are dropped. Taking a frame leaves the queue empty and unclipped.
 */
#include "engine/render/Draw2D.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Queue {
    bool accepting = false;
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
    bool warnedCount = false;
    Draw2D::Frame frame;
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void Draw2D::setAccepting(bool on) {
    Queue& q = queue();
    q.accepting = on;
    // Switching in either direction discards what was queued.
    q.frame = {};
    q.clipped = false;
}

Draw2D::Frame Draw2D::take() {
    Frame out;
    take(out);
    return out;
}

void Draw2D::take(Frame& into) {
    Queue& q = queue();
    // Emptied before the swap, since these vectors become the next frame's queue.
    into.vertices.clear();
    into.batches.clear();
    std::swap(into, q.frame);
    // A clip left set by one frame's UI must not clip the next frame's first widgets.
    q.clipped = false;
}

void Draw2D::append(const Vertex2D* v, size_t count, const Texture* texture) {
    Queue& q = queue();
    auto& f = q.frame;
    // The last batch alone may be extended: joining an earlier one would draw these triangles
    // beneath what came between. Textures A, B, A therefore make three batches.
    bool merge = !f.batches.empty();
    if (merge) {
        const Batch& b = f.batches.back();
        merge = b.texture == texture && b.clipped == q.clipped &&
                (!q.clipped || (b.clipX == q.clip[0] && b.clipY == q.clip[1] && b.clipW == q.clip[2] &&
                                b.clipH == q.clip[3]));
    }
    if (!merge) {
        Batch b;
        b.texture = texture;
        b.clipped = q.clipped;
        b.clipX = q.clip[0];
        b.clipY = q.clip[1];
        b.clipW = q.clip[2];
        b.clipH = q.clip[3];
        // Read before the vertices are inserted, so it points at this batch's first one.
        b.first = f.vertices.size();
        f.batches.push_back(b);
    }
    f.vertices.insert(f.vertices.end(), v, v + count);
    f.batches.back().count += count;
}

void Draw2D::triangles(const Vertex2D* v, size_t count, const Texture* texture) {
    Queue& q = queue();
    if (!q.accepting || count == 0 || !v) return;
    if (count % 3 != 0) {
        if (!q.warnedCount) {
            q.warnedCount = true;
            log("draw2d: triangles given " + std::to_string(count) +
                " vertices, not a multiple of 3; the extra ones are dropped");
        }
        // Seven vertices become six; two become none and nothing is queued.
        count -= count % 3;
        if (count == 0) return;
    }
    append(v, count, texture);
}

void Draw2D::quad(float x, float y, float w, float h, Color c, const Texture* t, float u0, float v0, float u1,
                  float v1) {
    if (!queue().accepting) return;
    Vertex2D a{x, y, u0, v0, c}, b{x + w, y, u1, v0, c}, cc{x + w, y + h, u1, v1, c}, d{x, y + h, u0, v1, c};
    // Two triangles sharing the diagonal from top-left to bottom-right.
    Vertex2D six[6] = {a, b, cc, a, cc, d};
    append(six, 6, t);
}

void Draw2D::setClip(int x, int y, int w, int h) {
    Queue& q = queue();
    q.clipped = true;
    q.clip[0] = x;
    q.clip[1] = y;
    // A negative size counts as an empty clip, which hides what is drawn under it.
    q.clip[2] = w < 0 ? 0 : w;
    q.clip[3] = h < 0 ? 0 : h;
}

void Draw2D::clearClip() {
    queue().clipped = false;
}

}  // namespace engine
