#pragma once
// A particle emitter: sprites that leave the object's position in a cone around its forward
// direction, move, fall and fade. `rate` per second while emitting, `burst` at once each time
// it starts playing; size and colour blend from start to end over each particle's life.
// Switching emission off lets the living particles finish.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

namespace engine {

class Texture;

class ParticleEmitter : public Behaviour {
  public:
    bool emitting = true;
    float rate = 10;                         // particles per second while emitting
    int burst = 0;                           // particles at once when it starts playing
    float lifetime = 1.5f;                   // seconds
    float lifetimeRandom = 0.2f;             // fraction of lifetime varied per particle
    float speed = 3;                         // metres per second at birth
    float speedRandom = 0.3f;                // fraction of speed varied per particle
    float spread = 25;                       // half-angle of the emission cone, degrees
    float gravity = 0;                       // metres per second squared, downward
    float drag = 0;                          // fraction of velocity lost per second
    float startSize = 0.4f, endSize = 1.0f;  // metres
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    int maxParticles = 500;
    bool worldSpace = true;  // false: particles move with the object
    bool additive = false;   // glows add light instead of covering
    std::string texture;     // empty: a soft round sprite
    Vec3 boxSize{0, 0, 0};   // births scattered over this box round the object (local axes); 0: a point
    float stretch = 0;  // seconds of travel each sprite is drawn long along its velocity (rain); 0: round

    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1;
    };

    void preload() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void play();  // emit the burst and keep emitting
    void stop() { emitting = false; }
    void setEmission(bool on) { emitting = on; }
    void emit(int count);
    void clear() { particles_.clear(); }
    void simulate(float dt);  // advance by dt seconds (update does this with game time)

    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    const Texture* sprite() const { return sprite_.get(); }
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;
    Vec3 worldPosition(const Particle& p) const;  // local particles follow the object

    static void describe(Describe<ParticleEmitter>& d);

  private:
    void spawn();
    float random01();
    std::vector<Particle> particles_;
    std::shared_ptr<Texture> sprite_;
    double emitDebt_ = 0;
    std::minstd_rand rng_;
};

}  // namespace engine
