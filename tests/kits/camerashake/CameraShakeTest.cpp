/*
 * Shakes a camera through a headless harness and measures how far it strays from where it rested.
 * The camera hangs under a rig at a non-zero local position, so returning to the parent's origin
 * would not count as settling.
 */
#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kits/camerashake/CameraShake.h"
#include "tests/support/Harness.h"

namespace {

class Shake : public ::testing::Test {
  protected:
    Shake() {
        kits::registerCameraShakeTypes();
        auto* rig = engine::GameObject::create("Rig");
        cam = engine::GameObject::create("Camera", &rig->transform());
        cam->transform().setLocalPosition({0, 1, -4});
        shake = cam->addComponent<kits::CameraShake>();
    }
    ~Shake() override { engine::Time::setTimeScale(1); }
    float offset() const { return engine::distance(cam->transform().localPosition(), {0, 1, -4}); }

    testing_support::Harness h;
    engine::GameObject* cam;
    kits::CameraShake* shake;
};

TEST_F(Shake, MovesTheCameraThenSettlesBackWhereItRested) {
    h.step(3);
    EXPECT_EQ(offset(), 0);
    shake->DoShake();
    float most = 0;
    for (int i = 0; i < 10; ++i) {
        h.step();
        most = std::max(most, offset());
    }
    EXPECT_GT(most, 0.01f);
    EXPECT_LE(most, shake->shakeAmount * 2);
    // Intensity falls by decayFactor each second, so a shake of strength 1 needs 1 / decayFactor
    // seconds to run out; the extra 0.1 s covers the last frames.
    h.runFor(1.0 / shake->decayFactor + 0.1);
    EXPECT_FALSE(shake->isShaking());
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(cam->transform().localRotation(), engine::Quat::identity());
}

TEST_F(Shake, DecaysOnRealTimeAndAWeakerShakeDoesNotCutAStrongOne) {
    engine::Time::setTimeScale(0.00001f);  // paused game
    shake->DoShakeWith(2);
    // At this scale 0.2 s of frames move game time by only 2 microseconds, so the drop measured
    // below must come from unscaled time.
    h.runFor(0.2);
    float left = shake->intensity();
    EXPECT_NEAR(left, 2 - shake->decayFactor * 0.2f, 0.05f);
    shake->DoShakeWith(0.5f);
    EXPECT_FLOAT_EQ(shake->intensity(), left);
    shake->DoShakeWith(-1);
    EXPECT_FLOAT_EQ(shake->intensity(), left);
}

}  // namespace
