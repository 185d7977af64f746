#include "engine/media/MovieScreen.h"

#include <algorithm>

#include "engine/media/MovieFrame.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

namespace engine {

MovieScreen::MovieScreen() = default;
MovieScreen::~MovieScreen() = default;

MovieScreen::Rect MovieScreen::fit(int pw, int ph, int sw, int sh) {
    if (pw <= 0 || ph <= 0 || sw <= 0 || sh <= 0) return {0, 0, 0, 0};
    float scale = std::min(static_cast<float>(sw) / pw, static_cast<float>(sh) / ph);
    float w = pw * scale, h = ph * scale;
    return {(sw - w) * 0.5f, (sh - h) * 0.5f, w, h};
}

void MovieScreen::release() {
    texture_.reset();
    shownIndex_ = -1;
}

void MovieScreen::draw(const MovieFrame* frame, int sw, int sh) {
    Draw2D::quad(0, 0, static_cast<float>(sw), static_cast<float>(sh), Color{0, 0, 0, 1});
    if (!frame || frame->rgba.empty()) return;
    if (frame->index != shownIndex_ || !texture_) {
        // A fresh texture per picture: Texture has no in-place update, and the overlay keeps a
        // raw pointer to the old one only until this frame is drawn.
        texture_ = Texture::fromPixels(frame->width, frame->height, frame->rgba.data());
        shownIndex_ = frame->index;
    }
    Rect r = fit(frame->width, frame->height, sw, sh);
    Draw2D::quad(r.x, r.y, r.w, r.h, Color{1, 1, 1, 1}, texture_.get());
}

}  // namespace engine
