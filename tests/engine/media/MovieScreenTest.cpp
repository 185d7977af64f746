#include <gtest/gtest.h>

#include "engine/media/MovieFrame.h"
#include "engine/media/MovieScreen.h"

#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

using engine::MovieScreen;

namespace {

struct Fit {
    int pw, ph, sw, sh;
    MovieScreen::Rect expected;
};

TEST(MovieScreen, FitsThePictureCentredWithItsAspectKept) {
    const Fit cases[] = {
        {1280, 720, 1280, 720, {0, 0, 1280, 720}},      // exact
        {1280, 720, 1920, 1080, {0, 0, 1920, 1080}},    // scaled up
        {1280, 720, 1024, 768, {0, 96, 1024, 576}},     // bars above and below
        {1280, 720, 2400, 1080, {240, 0, 1920, 1080}},  // bars left and right (a tall phone held sideways)
        {0, 720, 1280, 720, {0, 0, 0, 0}},              // nothing to show
    };
    for (const auto& c : cases) {
        auto r = MovieScreen::fit(c.pw, c.ph, c.sw, c.sh);
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
}

// Black over the whole screen, then the picture, uploaded once per new picture.
TEST(MovieScreen, DrawsABlackBackdropAndThePictureAsATexture) {
    engine::Draw2D::setAccepting(true);
    engine::MovieFrame f;
    f.index = 4;
    f.width = 4;
    f.height = 2;
    f.rgba.assign(4 * 2 * 4, 200);
    MovieScreen screen;
    screen.draw(&f, 800, 600);
    auto frame = engine::Draw2D::take();
    ASSERT_EQ(frame.batches.size(), 2u);
    EXPECT_EQ(frame.batches[0].texture, nullptr);
    EXPECT_EQ(frame.vertices[frame.batches[0].first].color, (engine::Color{0, 0, 0, 1}));
    const engine::Texture* t = frame.batches[1].texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->pixels(), f.rgba);

    screen.draw(&f, 800, 600);  // the same picture again: the same texture
    EXPECT_EQ(engine::Draw2D::take().batches.at(1).texture, t);
    f.index = 5;
    f.rgba.assign(f.rgba.size(), 10);
    screen.draw(&f, 800, 600);
    auto next = engine::Draw2D::take();
    EXPECT_EQ(next.batches.at(1).texture->pixels(), f.rgba);

    screen.draw(nullptr, 800, 600);  // before the first picture: the backdrop alone
    EXPECT_EQ(engine::Draw2D::take().batches.size(), 1u);
    engine::Draw2D::setAccepting(false);
}

}  // namespace
