// Particle emission, life and the look over a particle's life.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/engine/render/RenderFixture.h"

using engine::ParticleEmitter;

class ParticleTest : public RenderTest {
  protected:
    // The object stays inactive while the fields are set, so the emitter first becomes active with
    // these values and not its defaults. Without random lifetimes, the moment each particle dies
    // can be worked out.
    ParticleEmitter* emitter(float rate, int burst, float lifetime) {
        auto* o = engine::GameObject::create("Fx");
        o->setActive(false);
        auto* e = o->addComponent<ParticleEmitter>();
        e->rate = rate;
        e->burst = burst;
        e->lifetime = lifetime;
        e->lifetimeRandom = 0;
        o->setActive(true);
        return e;
    }
};

TEST_F(ParticleTest, RateBurstAndLifetimeGiveTheCount) {
    struct Case {
        const char* name;
        float rate;
        int burst;
        float lifetime, seconds;
        size_t expected;
    };
    const Case cases[] = {
        {"burst alone, still alive", 0, 25, 2, 1, 25},
        {"burst alone, all dead", 0, 25, 2, 2.5f, 0},
        {"rate reaches a steady count of rate x lifetime", 50, 0, 1, 3, 50},
        {"rate plus burst before the burst dies", 10, 5, 2, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = emitter(c.rate, c.burst, c.lifetime);
        // Steps of 10 ms; adding 0.5 rounds the count, so 2.5 s gives 250 steps even if the float
        // product falls just short.
        for (int i = 0; i < static_cast<int>(c.seconds * 100 + 0.5f); ++i) e->simulate(0.01f);
        // One particle of leeway covers a birth or death that rounding moves into the neighbouring
        // step.
        EXPECT_NEAR(static_cast<double>(e->particleCount()), static_cast<double>(c.expected), 1.0);
        engine::Destroy(&e->gameObject());
        harness_.step();
    }
}

TEST_F(ParticleTest, EmissionOffLetsTheLivingFinishAndMaxParticlesCaps) {
    auto* e = emitter(100, 0, 1);
    e->maxParticles = 40;
    for (int i = 0; i < 100; ++i) e->simulate(0.01f);
    EXPECT_EQ(e->particleCount(), 40u);
    e->setEmission(false);
    // At 100 a second the 40 were born over about 0.4 s, so after 0.2 s the younger ones still
    // live. A further full second outlasts the lifetime of 1 s.
    e->simulate(0.2f);
    EXPECT_GT(e->particleCount(), 0u);
    e->simulate(1.0f);
    EXPECT_EQ(e->particleCount(), 0u);
    e->gameObject().setActive(false);
    e->play();
    EXPECT_EQ(e->particleCount(), 0u) << "nothing is emitted while the object is inactive";
}

TEST_F(ParticleTest, SizeAndColourBlendOverLifeAndParticlesFlyAlongForward) {
    auto* e = emitter(0, 1, 2);
    e->speed = 4;
    e->speedRandom = 0;
    e->spread = 0;
    e->startSize = 1;
    e->endSize = 3;
    e->startColor = {1, 0, 0, 1};
    e->endColor = {0, 0, 1, 0};
    e->gameObject().transform().setEulerAngles({0, 90, 0});  // forward is +x
    // Drops anything emitted on activation with the default speed and direction, so that particle
    // 0 is the one emitted next.
    e->clear();
    e->emit(1);
    e->simulate(1);
    // At age 1 of 2 the particle is halfway: size 1 + (3 - 1) / 2 = 2, alpha and blue 0.5, and 4 m
    // flown at 4 m/s.
    const auto& p = e->particles().at(0);
    EXPECT_NEAR(e->sizeAt(p), 2, 1e-4f);
    EXPECT_NEAR(e->colorAt(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(e->colorAt(p).b, 0.5f, 1e-4f);
    EXPECT_NEAR(e->worldPosition(p).x, 4, 1e-3f);
}

TEST_F(ParticleTest, BirthsSpreadOverTheBoxAndStreaksLieAlongTheirFlight) {
    // A rain emitter 10 m ahead of the camera, pointing down, over a 4 x 4 m box.
    engine::GameObject::create("Camera")->addComponent<engine::Camera>();
    auto* e = emitter(0, 0, 5);
    e->speed = 10;
    e->speedRandom = 0;
    e->spread = 0;
    e->startSize = e->endSize = 0.1f;
    e->boxSize = {4, 4, 0};
    e->gameObject().transform().setPosition({0, 5, 10});
    e->gameObject().transform().setEulerAngles({90, 0, 0});  // forward is down
    // Nothing is simulated before the positions are read, so these are the places of birth.
    e->emit(200);
    float minX = 1e9f, maxX = -1e9f;
    for (auto& p : e->particles()) {
        engine::Vec3 w = e->worldPosition(p);
        EXPECT_NEAR(w.y, 5, 1e-3f);  // the box is flat across the forward axis
        EXPECT_LE(std::fabs(w.x), 2.0f);
        EXPECT_LE(std::fabs(w.z - 10), 2.0f);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
    }
    // With 200 births over a width of 4 m, a spread under 3 m would mean that they cluster.
    EXPECT_GT(maxX - minX, 3.0f);
    struct Case {
        float stretch, height;  // of each sprite on screen, in world metres
    };
    // A sprite's length is its size plus speed times stretch: 0.1 + 10 * 0.2 = 2.1 m, while its
    // width stays 0.1 m. The lifetime of 5 s keeps the particles alive through both steps.
    for (Case c : {Case{0, 0.1f}, Case{0.2f, 0.1f + 10 * 0.2f}}) {
        e->stretch = c.stretch;
        harness_.step();
        const auto& f = render_->lastFrame();
        ASSERT_FALSE(f.billboards.empty());
        const auto& q = f.billboards;  // first quad: corners 0, 1, 2 and 5
        EXPECT_NEAR(engine::distance(q[1].position, q[2].position), c.height, 1e-3f) << c.stretch;
        EXPECT_NEAR(engine::distance(q[0].position, q[1].position), 0.1f, 1e-3f) << c.stretch;
        if (c.stretch > 0) {
            // The flight is straight down, so the whole length of the streak has to lie along y.
            EXPECT_NEAR(std::fabs((q[1].position - q[2].position).y), c.height, 1e-3f);
        }
    }
}
