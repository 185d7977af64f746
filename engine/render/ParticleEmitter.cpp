/*
 * Simulates sprites on the CPU and holds them in one list for drawing. Births come from bursts
 * (onEnable, play) and from the steady rate in simulate(), and all of them pass through emit() to
 * spawn(), which enforces the cap. Each update ages and moves the living particles, then adds the
 * new ones. Colour and size are not stored but worked out from a particle's age when asked for.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderWarmUp.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Built on the first call and then shared by the emitters that name no texture.
std::shared_ptr<Texture> softDot() {
    static std::shared_ptr<Texture> t = [] {
        constexpr int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // The distance from the centre reaches 1 at the middle of each side, so the
                // corners clamp to 0. The smoothstep below eases both ends: a = 0.5 gives 0.25 * 2
                // = 0.5, stored as alpha 127.
                float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                uint8_t* d = &px[(y * n + x) * 4];
                d[0] = d[1] = d[2] = 255;
                d[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
            }
        return Texture::fromPixels(n, n, px.data());
    }();
    return t;
}

uint32_t nextSeed() {
    // Fixed seeds keep pictures repeatable from run to run without touching the game's random source.
    static uint32_t counter = 0;
    // The seed depends only on how many emitters woke before, so the same waking order gives the
    // same particles.
    return 0x9e3779b9u * ++counter + 1;
}

}  // namespace

void ParticleEmitter::preload() {
    sprite_ = texture.empty() ? softDot() : Texture::load(texture);
    auto* rs = RenderSystem::current();
    if (auto* warm = rs ? rs->warmUp() : nullptr) warm->addSprite(sprite_, additive);
}

void ParticleEmitter::awake() {
    rng_.seed(nextSeed());
    // The sprite is already there if preload() ran.
    if (!sprite_) sprite_ = texture.empty() ? softDot() : Texture::load(texture);
}

void ParticleEmitter::onEnable() {
    RenderSystem::add(this);
    if (emitting) emit(burst);
}

void ParticleEmitter::onDisable() {
    RenderSystem::remove(this);
    particles_.clear();
    // Without this, a fraction of a birth would carry over to the next enabling.
    emitDebt_ = 0;
}

void ParticleEmitter::update() {
    simulate(Time::deltaTime());
}

void ParticleEmitter::play() {
    emitting = true;
    emit(burst);
}

float ParticleEmitter::random01() {
    // Both ends can occur: the generator's smallest value gives 0 and its largest gives 1.
    return static_cast<float>(rng_() - rng_.min()) / static_cast<float>(rng_.max() - rng_.min());
}

void ParticleEmitter::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // With the defaults, 1.5 s varied by 0.2 gives 1.2 to 1.8 s. The floor keeps life above zero,
    // since colorAt() and sizeAt() divide by it.
    p.life = std::max(0.01f, lifetime * (1 + lifetimeRandom * (random01() * 2 - 1)));
    // A direction inside the cone: uniform in the cone's solid angle.
    float cosMax = std::cos(std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
    // Equal steps in the cosine cover equal areas of a sphere, whereas a uniform angle would crowd
    // the axis. A spread of 25 degrees draws cz from about 0.906 to 1; 180 draws it from -1 to 1,
    // every direction.
    float cz = 1 - random01() * (1 - cosMax);
    float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    float phi = random01() * 2 * kPi;
    Vec3 local{sz * std::cos(phi), sz * std::sin(phi), cz};
    float v = speed * (1 + speedRandom * (random01() * 2 - 1));
    Vec3 scatter{boxSize.x * (random01() - 0.5f), boxSize.y * (random01() - 0.5f),
                 boxSize.z * (random01() - 0.5f)};
    // World particles take the object's position and rotation once, at birth. Local ones stay in
    // its axes and are placed by worldPosition() at each query.
    if (worldSpace) {
        p.position = transform().position() + transform().rotation() * scatter;
        p.velocity = transform().rotation() * local * v;
    } else {
        p.position = scatter;
        p.velocity = local * v;
    }
    particles_.push_back(p);
}

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        // Checked before moving, so a particle at the end of its life goes without a last step.
        if (p.age >= p.life) return true;
        p.velocity.y -= gravity * dt;
        // The clamp stops a particle on a long step instead of reversing it: drag 30 over 0.05 s
        // would otherwise give a factor of -0.5.
        if (drag > 0) p.velocity *= std::max(0.0f, 1 - drag * dt);
        p.position += p.velocity * dt;
        return false;
    });
    if (!emitting || rate <= 0) {
        emitDebt_ = 0;
        return;
    }
    // The debt carries fractions of a birth between frames: rate 10 at 60 frames a second adds
    // about 0.167 each time, so roughly every sixth frame spawns one. Births refused by the cap
    // are still paid off, so they do not pile up.
    emitDebt_ += static_cast<double>(rate) * dt;
    auto n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    emit(n);
}

Color ParticleEmitter::colorAt(const Particle& p) const {
    float t = clamp01(p.age / p.life);
    return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
            lerp(startColor.b, endColor.b, t), lerp(startColor.a, endColor.a, t)};
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    return lerp(startSize, endSize, clamp01(p.age / p.life));
}

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
    // The flag is read now, not at birth, so switching worldSpace reinterprets the positions of
    // living particles.
    return worldSpace ? p.position : transform().transformPoint(p.position);
}

void ParticleEmitter::describe(Describe<ParticleEmitter>& d) {
    d.field("boxSize", &ParticleEmitter::boxSize).field("stretch", &ParticleEmitter::stretch);
    d.field("emitting", &ParticleEmitter::emitting)
        .field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("lifetimeRandom", &ParticleEmitter::lifetimeRandom)
        .field("speed", &ParticleEmitter::speed)
        .field("speedRandom", &ParticleEmitter::speedRandom)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("drag", &ParticleEmitter::drag)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .field("worldSpace", &ParticleEmitter::worldSpace)
        .field("additive", &ParticleEmitter::additive)
        .field("texture", &ParticleEmitter::texture);
    d.op("Play", &ParticleEmitter::play)
        .op("Stop", &ParticleEmitter::stop)
        .op("Emit", &ParticleEmitter::emit);
    d.op("SetEmission", &ParticleEmitter::setEmission);
}

}  // namespace engine
