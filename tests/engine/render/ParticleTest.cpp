// Particle emission, life and the look over a particle's life.
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEmitter.h"
#include "tests/engine/render/RenderFixture.h"

using engine::ParticleEmitter;

class ParticleTest : public RenderTest {
protected:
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
        for (int i = 0; i < static_cast<int>(c.seconds * 100 + 0.5f); ++i) e->simulate(0.01f);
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
    e->clear();
    e->emit(1);
    e->simulate(1);
    const auto& p = e->particles().at(0);
    EXPECT_NEAR(e->sizeAt(p), 2, 1e-4f);
    EXPECT_NEAR(e->colorAt(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(e->colorAt(p).b, 0.5f, 1e-4f);
    EXPECT_NEAR(e->worldPosition(p).x, 4, 1e-3f);
}
