// Screen and world points, rays, and which camera is on top.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderFixture.h"

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

namespace {

// Distance along the ray to an axis-aligned box, or -1 when it misses.
float hitBox(const engine::Ray& r, Vec3 lo, Vec3 hi) {
    // t0 and t1 bound the part of the ray that lies inside all the slabs handled so far. Starting
    // t0 at 0 drops everything behind the origin, so a ray that starts inside the box returns 0,
    // not a negative distance.
    float t0 = 0, t1 = 1e9f;
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z},
                d[3] = {r.direction.x, r.direction.y, r.direction.z};
    const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It misses if its
        // origin is outside the slab; otherwise this axis sets no limit.
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < a[i] || o[i] > b[i]) return -1;
            continue;
        }
        // Which face is met first depends on the sign of the direction, hence the min and max.
        // From the origin along +z, a unit cube at z 6 gives 5.5 and 6.5, which become t0 and t1.
        float ta = (a[i] - o[i]) / d[i], tb = (b[i] - o[i]) / d[i];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
    }
    // An empty interval means the slabs are never crossed at the same time. A box wholly behind
    // the origin ends here too, since its t1 is negative while t0 stays at 0.
    return t0 <= t1 ? t0 : -1;
}

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

class CameraTest : public RenderTest {
  protected:
    // Angles are in degrees. Each call adds another object to the world, so a test that loops has
    // to destroy its camera before the next round.
    Camera* makeCamera(Vec3 pos, Vec3 euler, const char* name = "Camera") {
        auto* o = engine::GameObject::create(name);
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
};

TEST_F(CameraTest, RayThroughTheScreenCentreHitsTheCubeInFront) {
    struct Case {
        const char* name;
        Vec3 cameraPos, cameraEuler, cube;
    };
    // A yaw of 90 turns forward from +z to +x, so the second cube is 8 units ahead. A pitch of 90
    // points the third camera straight down.
    const Case cases[] = {
        {"looking along +z", {0, 0, 0}, {0, 0, 0}, {0, 0, 6}},
        {"turned right", {1, 2, 3}, {0, 90, 0}, {9, 2, 3}},
        {"looking down from above", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = makeCamera(c.cameraPos, c.cameraEuler);
        engine::Ray ray =
            cam->screenPointToRay({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f});
        float t = hitBox(ray, c.cube - Vec3{0.5f, 0.5f, 0.5f}, c.cube + Vec3{0.5f, 0.5f, 0.5f});
        EXPECT_GT(t, 0) << "the centre ray misses the cube";
        // The world point of the screen centre at depth 0 is the camera itself; the crosshair
        // ray starts there along the camera's forward.
        Vec3 centre =
            cam->screenToWorldPoint({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f, 0});
        expectNear(centre, c.cameraPos);
        expectNear(ray.direction, cam->transform().forward());
        engine::Destroy(&cam->gameObject());
        // Destroy only takes effect at the end of a frame, so this step removes the camera before
        // the next case makes its own.
        harness_.step();
    }
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripAndFollowTheScreenAxes) {
    Camera* cam = makeCamera({2, 1, -3}, {10, 20, 0});
    struct Case {
        const char* name;
        Vec2 viewportPosition, viewportSize;
        Vec3 screen;
    };
    // Screen points are pixels from the top-left with depth as z, while viewports are fractions of
    // the screen. On 1280 by 720 the right half starts at x 640 and the bottom strip at y 540, so
    // each point lies inside its viewport.
    const Case cases[] = {
        {"centre of a full screen", {0, 0}, {1, 1}, {640, 360, 10}},
        {"top-left corner", {0, 0}, {1, 1}, {0, 0, 3}},
        {"right half viewport", {0.5f, 0}, {0.5f, 1}, {900, 200, 25}},
        {"bottom strip viewport", {0, 0.75f}, {1, 0.25f}, {100, 700, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->viewportPosition = c.viewportPosition;
        cam->viewportSize = c.viewportSize;
        Vec3 world = cam->screenToWorldPoint(c.screen);
        expectNear(cam->worldToScreenPoint(world), c.screen, 2e-2f);
        // The round trip alone would pass if both conversions shared the same error. This check
        // pins depth down separately: it is the distance along the camera's forward, not along the
        // slanted ray to the point.
        EXPECT_NEAR(engine::dot(world - cam->transform().position(), cam->transform().forward()), c.screen.z,
                    1e-3f);
    }
    // The comparisons with 640 and 360 below need the full-screen centre; the last case's strip
    // would put its centre at y 630.
    cam->viewportPosition = {0, 0};
    cam->viewportSize = {1, 1};
    // Right of the camera is right on screen; above it is up on screen (smaller y).
    Vec3 ahead = cam->transform().position() + cam->transform().forward() * 10;
    Vec3 s = cam->worldToScreenPoint(ahead + cam->transform().right());
    EXPECT_GT(s.x, 640);
    s = cam->worldToScreenPoint(ahead + cam->transform().up());
    EXPECT_LT(s.y, 360);
    EXPECT_LT(cam->worldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0)
        << "points behind the camera have negative depth";
}

TEST_F(CameraTest, MainIsTheEnabledCameraOfHighestDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* game = makeCamera({}, {}, "Game");
    Camera* cut = makeCamera({}, {}, "Cut");
    cut->depth = 2;
    // Cut has the greater depth, but an inactive object's camera does not compete, so Game is main
    // until Cut is switched back on.
    cut->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), game);
    cut->gameObject().setActive(true);
    EXPECT_EQ(Camera::main(), cut);
    harness_.step();
    ASSERT_EQ(render_->lastFrame().views.size(), 1u) << "a full-screen camera on top hides the one below";

    cut->viewportSize = {0.5f, 0.5f};  // a picture-in-picture camera leaves the one below visible
    harness_.step();
    ASSERT_EQ(render_->lastFrame().views.size(), 2u);
    EXPECT_EQ(render_->lastFrame().views[1].width, 640) << "the higher camera draws last, on top";
    // Disabling just the component, with its object still active, takes the camera out of the
    // running as well.
    cut->setEnabled(false);
    EXPECT_EQ(Camera::main(), game);
}
