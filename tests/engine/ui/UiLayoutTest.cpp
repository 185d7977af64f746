/*
 * Checks where UI elements end up on the screen and what geometry they produce. Most tests load a
 * scene, step a frame so that layout and drawing run, and then ask the UI system what lies under a
 * point or measure the vertices in its draw list; the image fill tests draw straight into a list
 * of their own. Vertices come as triangles, six to a quad, which is what the vertex counts and the
 * area helper rest on. Screen size, log, toasts and the statistics overlay are reached through
 * static calls, so tests that change the screen size or hold a key put them back.
 */
#include <cmath>
#include <set>

#include "engine/core/AssetTrim.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/StatsOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/ui/UiFixture.h"

using ui_test::UiFixture;

namespace {

// Top-right badge with a centred child, a full-width bottom strip; the canvas follows the height.
std::string anchoredScene() {
    // Strip's anchors span the full width, so its size of 0 across means exactly as wide as the
    // canvas. Dot and Label give no anchors and sit at the centre of their parents by default.
    return R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas", "match": 1}], "children": [
        {"name": "Badge", "components": [)" +
           ui_test::rect("[1, 0]", "[1, 0]", "[200, 100]", "[-20, 20]") + R"(, {"type": "Image"}],
         "children": [{"name": "Dot", "components": [{"type": "UiRect", "size": [50, 50]}, {"type": "Image"}]}]},
        {"name": "Strip", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                          "pivot": [0.5, 1], "size": [0, 80]}, {"type": "Image"}]},
        {"name": "Label", "components": [{"type": "UiRect"}, {"type": "Text", "text": "not a target"}]}]}]})";
}

TEST_F(UiFixture, HitTestingFollowsAnchorsAtEveryScreenSize) {
    ASSERT_EQ(loadScene(anchoredScene()), "");
    struct Case {
        int w, h;
        engine::Vec2 point;
        const char* hit;  // nullptr: nothing
    };
    // Dot lies inside Badge, so its points also show that a child wins over its parent. On the
    // larger screen Strip begins at 640 * 1.5 = 960, so y 955 just misses it, and (1250, 30),
    // which was inside Badge before, is now empty.
    const Case cases[] = {
        // 1280x720: one canvas unit per pixel. Badge x 1060..1260, y 20..120.
        {1280, 720, {1250, 30}, "Badge"},
        {1280, 720, {1160, 70}, "Dot"},
        {1280, 720, {1270, 30}, nullptr},
        {1280, 720, {5, 715}, "Strip"},
        {1280, 720, {5, 630}, nullptr},
        {1280, 720, {640, 360}, nullptr},  // texts do not catch fingers
        // 2340x1080 (a tall phone): 1.5 pixels per unit, canvas 1560 units wide. Badge x 2010..2310.
        {2340, 1080, {2300, 40}, "Badge"},
        {2340, 1080, {2160, 105}, "Dot"},
        {2340, 1080, {1250, 30}, nullptr},
        {2340, 1080, {2330, 1075}, "Strip"},
        {2340, 1080, {5, 955}, nullptr},
    };
    for (const Case& c : cases) {
        engine::Screen::set(c.w, c.h);
        // The scene is loaded once, so a frame has to run for the layout to take up the new screen
        // size before hitTest is asked.
        h.step();
        engine::GameObject* hit = ui->hitTest(c.point);
        std::string got = hit ? hit->name() : "nothing";
        EXPECT_EQ(got, c.hit ? c.hit : "nothing")
            << c.w << "x" << c.h << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(CanvasScale, BlendsWidthAndHeightRatios) {
    testing_support::Harness h;
    engine::registerUiTypes();
    auto* o = engine::GameObject::create("C");
    auto* c = o->addComponent<engine::Canvas>();
    engine::Screen::set(2560, 720);  // twice as wide, as tall
    c->match = 0;
    EXPECT_FLOAT_EQ(c->scale(), 2);
    c->match = 1;
    EXPECT_FLOAT_EQ(c->scale(), 1);
    // The blend is geometric: ratios 2 and 1 give the square root of 2, about 1.414, where a plain
    // average would give 1.5.
    c->match = 0.5f;
    EXPECT_NEAR(c->scale(), std::sqrt(2.0f), 1e-5);
    // This test has no fixture to restore the screen size for the tests after it.
    engine::Screen::set(1280, 720);
}

// Sums half the absolute cross product of each triangle, so winding does not matter. Overlapping
// triangles count twice, so the sum equals the covered area only when there is no overlap. A
// 200x100 quad gives 10000 + 10000. An empty list gives 0, and i + 2 < size avoids the unsigned
// wrap that size - 2 would cause.
double area(const engine::UiDrawList& list) {
    double a = 0;
    auto& v = list.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        a += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                       (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
             2;
    return a;
}

// Starts inside out, so the first vertex replaces all four values; for an empty list the minimum
// stays above the maximum.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Bounds bounds(const engine::UiDrawList& list) {
    Bounds b;
    for (auto& v : list.vertices()) {
        b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

TEST(ImageFill, GeometryCoversTheFilledPartFromItsOrigin) {
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        double area;  // of a 200x100 rect at (100, 50)
        // Holds two corners, unlike the rectangle passed to draw, which is a position and a size.
        Bounds box;
    };
    using F = engine::FillMethod;
    // Radial fills sweep by true angle about the centre (200, 100). An eighth of a turn clockwise
    // from the right meets the bottom edge at (250, 150), so the area is the 100x50 quarter less a
    // 50x50 triangle: 5000 - 1250 = 3750.
    const Case cases[] = {
        {F::None, 0, true, 0.5f, 20000, {100, 50, 300, 150}},
        {F::Horizontal, 0, true, 0.5f, 10000, {100, 50, 200, 150}},
        {F::Horizontal, 1, true, 0.25f, 5000, {250, 50, 300, 150}},
        {F::Vertical, 0, true, 0.5f, 10000, {100, 100, 300, 150}},  // from the bottom
        {F::Vertical, 1, true, 0.3f, 6000, {100, 50, 300, 80}},
        {F::Radial, 0, true, 0.5f, 10000, {100, 50, 200, 150}},   // from the bottom, clockwise: the left half
        {F::Radial, 0, false, 0.5f, 10000, {200, 50, 300, 150}},  // anticlockwise: the right half
        {F::Radial, 2, true, 0.25f, 5000, {200, 50, 300, 100}},   // from the top, a quarter: top-right
        {F::Radial, 1, true, 0.125f, 3750, {200, 100, 300, 150}},  // from the right, 45 degrees: past the
                                                                   // corner
        {F::Radial, 3, true, 1.0f, 20000, {100, 50, 300, 150}},
        {F::Horizontal, 0, true, 0.0f, 0, {}},
    };
    for (const Case& c : cases) {
        engine::Image img;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.clockwise = c.clockwise;
        img.fillAmount = c.amount;
        engine::UiDrawList list;
        img.draw(list, {100, 50, 200, 100}, 1);
        std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + "/" +
                           std::to_string(c.amount);
        // Area and box are both needed: the left and the right half have the same area, and a box
        // alone cannot tell a wedge from a full quarter.
        EXPECT_NEAR(area(list), c.area, 1e-2) << what;
        // A fill of zero must add no vertices at all, and an empty list has no bounds to compare.
        if (c.area == 0) {
            EXPECT_TRUE(list.vertices().empty()) << what;
            continue;
        }
        Bounds b = bounds(list);
        EXPECT_NEAR(b.x0, c.box.x0, 1e-3) << what;
        EXPECT_NEAR(b.y0, c.box.y0, 1e-3) << what;
        EXPECT_NEAR(b.x1, c.box.x1, 1e-3) << what;
        EXPECT_NEAR(b.y1, c.box.y1, 1e-3) << what;
    }
}

TEST(ImageFill, HorizontalFillCropsTheTextureRatherThanSquashingIt) {
    engine::Image img;
    img.fillMethod = engine::FillMethod::Horizontal;
    img.fillAmount = 0.5f;
    engine::UiDrawList list;
    img.draw(list, {0, 0, 100, 10}, 1);
    float maxU = 0;
    for (auto& v : list.vertices()) maxU = std::max(maxU, v.u);
    // The visible half must end at the middle of the texture; a squashed picture would reach u =
    // 1.
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST_F(UiFixture, TextIsDrawnFromAFontAtlasWithinItsRectangle) {
    ASSERT_EQ(loadScene(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "L", "components": [{"type": "UiRect", "size": [600, 100]},
          {"type": "Text", "text": "Level 1", "fontSize": 40, "outlineWidth": 2}]}]}]})"),
              "");
    h.step();
    const auto& list = ui->drawList();
    ASSERT_FALSE(list.runs().empty()) << "no font found";
    ASSERT_NE(list.runs()[0].bitmap, nullptr);
    // The outline copies are in the list too, so the outline must also stay inside the rectangle.
    Bounds b = bounds(list);
    EXPECT_GT(b.x0, 340);  // centred in x 340..940, y 310..410
    EXPECT_LT(b.x1, 940);
    EXPECT_GT(b.y0, 310);
    EXPECT_LT(b.y1, 410);
    // Seven glyphs less the space, each drawn once for the text and eight times for the outline.
    EXPECT_EQ(list.vertices().size(), 6u * 6u * 9u);
}

// The atlas of a text size the new scene does not draw goes after a scene change, and comes
// back (baked again) when a text of that size is drawn later.
TEST_F(UiFixture, FontSizesTheNewSceneDoesNotDrawAreLetGo) {
    auto scene = [](int size) {
        return R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "L", "components": [{"type": "UiRect", "size": [600, 100]},
              {"type": "Text", "text": "Level 1", "fontSize": )" +
               std::to_string(size) + "}]}]}]}";
    };
    ASSERT_EQ(loadScene(scene(40)), "");
    h.step();
    ASSERT_FALSE(ui->drawList().runs().empty()) << "no font found";
    // A weak pointer watches the atlas without keeping it alive. The draw list's run shares
    // ownership, so the atlas cannot expire until the list has been rebuilt without it.
    std::weak_ptr<const engine::UiBitmap> menuSize = ui->drawList().runs()[0].bitmap;
    ASSERT_EQ(loadScene(scene(20)), "");
    engine::AssetTrim::run();
    h.step(3);
    EXPECT_TRUE(menuSize.expired()) << "the 40 px atlas outlives the scene that drew it";
    std::weak_ptr<const engine::UiBitmap> playSize = ui->drawList().runs()[0].bitmap;
    EXPECT_FALSE(playSize.expired());

    ASSERT_EQ(loadScene(scene(40)), "");
    h.step();
    ASSERT_FALSE(ui->drawList().runs().empty());
    EXPECT_NE(ui->drawList().runs()[0].bitmap, nullptr);
    EXPECT_EQ(ui->drawList().vertices().size(), 6u * 6u);
}

TEST_F(UiFixture, TextWrapsAtTheLastSpaceAndIsCutAtItsCap) {
    struct Case {
        const char* what;
        std::string text;
        int width;
        bool wrap;
        // Lines counts rows that have glyphs, so the blank line in "x\nxx\n\nx" is left out and
        // the result is 3. Glyphs leaves out spaces and line breaks.
        size_t lines, glyphs;
    };
    const size_t cap = engine::Text::kMaxCodePoints;
    const Case cases[] = {
        {"fits on one line", "xx xx", 1000, true, 1, 4},
        {"each word on its own line", "xxx xxx xxx", 10, true, 3, 9},
        {"a word longer than the width stays whole", "xxxxxxxxxxxx", 10, true, 1, 12},
        {"explicit breaks without wrapping", "x\nxx\n\nx", 10, false, 3, 4},
        {"no wrapping keeps one long line", "xxx xxx xxx", 10, false, 1, 9},
        {"64 KB of text is cut to the cap", std::string(65536, 'x'), 1000, false, 1, cap},
        {"64 KB of short words is cut to the cap",
         [] {
             // Each third character is a space, so the first cap characters hold cap / 3 spaces,
             // and the words take cap / 3 lines, rounded up. With a cap of 10, "xx xx xx x" would
             // give 7 glyphs on 4 lines.
             std::string t;
             while (t.size() < 65536) t += "xx ";
             return t;
         }(),
         10, true, (cap + 2) / 3, cap - cap / 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built as a JSON value so that dump escapes the line breaks in the text.
        nlohmann::json scene = {
            {"objects",
             {{{"name", "HUD"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "L"},
                  {"components",
                   {{{"type", "UiRect"}, {"size", {c.width, 100}}},
                    {{"type", "Text"}, {"text", c.text}, {"wrap", c.wrap}, {"fontSize", 20}}}}}}}}}}};
        ASSERT_EQ(loadScene(scene.dump()), "");
        // Cleared after the load and before the frame, so a message from an earlier case cannot
        // count and the one checked below has to come from this frame.
        engine::Log::clear();
        h.step();
        const auto& v = ui->drawList().vertices();
        ASSERT_FALSE(v.empty()) << "no font found";
        EXPECT_EQ(v.size(), c.glyphs * 6);
        std::set<float> rows;
        // Takes the first vertex of each glyph's quad. The texts use the single letter x, so
        // glyphs on one line share the same y exactly and the set holds one value per line.
        for (size_t i = 0; i < v.size(); i += 6) rows.insert(v[i].y);
        EXPECT_EQ(rows.size(), c.lines);
        EXPECT_EQ(engine::Log::contains("is cut to"), c.text.size() > cap);
    }
}

// The second toast waits its turn, and its time starts when the first one ends: at 1.9 s the first
// still shows, at 2.1 s the second does, and by 4.2 s both are gone. No scene is loaded, so toasts
// need no canvas from one.
TEST_F(UiFixture, ToastShowsForAboutTwoSecondsThenTheNextOne) {
    engine::Toast::show("No Video is Available, Please Try Later.");
    engine::Toast::show("second");
    EXPECT_TRUE(engine::Log::contains("toast: No Video is Available"));
    h.runFor(1.9);
    ASSERT_NE(engine::Toast::current(), nullptr);
    EXPECT_EQ(*engine::Toast::current(), "No Video is Available, Please Try Later.");
    EXPECT_FALSE(ui->drawList().vertices().empty());
    h.runFor(0.2);
    ASSERT_NE(engine::Toast::current(), nullptr);
    EXPECT_EQ(*engine::Toast::current(), "second");
    h.runFor(2.1);
    EXPECT_EQ(engine::Toast::current(), nullptr);
}

}  // namespace

TEST_F(UiFixture, F3ShowsTheFrameStatisticsOverlayAndHidesItAgain) {
    h.step();
    // With no scene loaded the list starts empty, so the vertices counted later belong to the
    // overlay.
    EXPECT_TRUE(ui->drawList().vertices().empty());
    ASSERT_TRUE(engine::Input::injectKey(engine::StatsOverlay::kToggleKey, true));
    h.step(20);
    ASSERT_TRUE(engine::StatsOverlay::visible());
    // A panel, a graph well, a bar for every frame seen so far and the 16.7 ms line, plus text.
    EXPECT_GT(ui->drawList().vertices().size(), 6u * (2 + 20 + 1));
    EXPECT_GE(h.engine().frameStats().frames(), 20u);
    // The key is let go for a frame so that the next key-down is a new press and not the same one
    // still held.
    engine::Input::injectKey(engine::StatsOverlay::kToggleKey, false);
    h.step();
    engine::Input::injectKey(engine::StatsOverlay::kToggleKey, true);
    h.step();
    EXPECT_FALSE(engine::StatsOverlay::visible());
    EXPECT_TRUE(ui->drawList().vertices().empty());
    engine::Input::injectKey(engine::StatsOverlay::kToggleKey, false);
}

namespace {

// A clip moving and scaling a button moves and scales what the finger finds.
TEST_F(UiFixture, AnElementsTransformMovesAndScalesIt) {
    ASSERT_EQ(loadScene(ui_test::hudScene()), "");  // Locked: x 590..690, y 310..410
    // This button is not interactable, yet hitTest is still expected to find it.
    auto* locked = h.find("/HUD/Locked");
    struct Case {
        engine::Vec3 position, scale;
        engine::Vec2 point;
        bool hit;
    };
    // The position is added to the place the anchors give: 200 across moves Locked from 590..690
    // to 790..890, which frees x 600 and covers x 800.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {600, 320}, true},
        {{200, 0, 0}, {1, 1, 1}, {600, 320}, false},
        {{200, 0, 0}, {1, 1, 1}, {800, 320}, true},
        {{0, 100, 0}, {1, 1, 1}, {640, 500}, true},       // y grows downwards, as the offset does
        {{0, 0, 0}, {2, 2, 1}, {560, 280}, true},         // twice the size about the centre: 540..740
        {{0, 0, 0}, {0.5f, 0.5f, 1}, {600, 320}, false},  // half: 615..665
        {{0, 0, 0}, {0.5f, 0.5f, 1}, {640, 360}, true},
    };
    for (const Case& c : cases) {
        locked->transform().setLocalPosition(c.position);
        locked->transform().setLocalScale(c.scale);
        // The layout has to run again before hitTest can see the changed transform.
        h.step();
        engine::GameObject* hit = ui->hitTest(c.point);
        EXPECT_EQ(hit == locked, c.hit) << "position " << c.position.x << "," << c.position.y << " scale "
                                        << c.scale.x << " at " << c.point.x << "," << c.point.y;
    }
}

}  // namespace

namespace {

// A turned element is drawn turned about its pivot, with what is inside it.
TEST_F(UiFixture, AnElementsRotationTurnsItsPictureAboutItsPivot) {
    ASSERT_EQ(loadScene(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stamp", "rotation": [0, 0, 90], "components": [{"type": "UiRect", "size": [200, 100]},
          {"type": "Image"}], "children": [
          {"name": "Inside", "components": [{"type": "UiRect", "size": [20, 20], "offset": [90, 0]},
            {"type": "Image"}]}]}]}]})"),
              "");
    h.step();
    const auto& v = ui->drawList().vertices();
    // The parent is drawn before its child, so vertices 0 to 5 are Stamp and 6 to 11 are Inside;
    // both loops below rely on this order.
    ASSERT_EQ(v.size(), 12u);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (size_t i = 0; i < 6; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    // 200x100 about the centre (640, 360) turned a quarter: 100 wide, 200 tall.
    EXPECT_NEAR(x0, 590, 0.01);
    EXPECT_NEAR(x1, 690, 0.01);
    EXPECT_NEAR(y0, 260, 0.01);
    EXPECT_NEAR(y1, 460, 0.01);
    // The child 90 right of the centre goes 90 above it: counter-clockwise on the screen.
    float cy = 0;
    // The mean of the six vertices is the quad's centre, because the two corners its triangles
    // share lie opposite each other. A clockwise turn would put it at 450.
    for (size_t i = 6; i < 12; ++i) cy += v[i].y / 6;
    EXPECT_NEAR(cy, 270, 0.01);
}

}  // namespace
