#pragma once
// A headless engine with physics and the null audio device (its virtual clock is the weapon's
// audio clock), a camera at eye height looking along +z with a weapon in its hands, an object
// pool holding an impact effect, a bullet mark, a shell and a projectile, and targets that log
// the damage they take.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Describe.h"
#include "engine/render/LineTracer.h"
#include "game/weapons/WeaponBehavior.h"
#include "kits/fpweapons/DamageableProp.h"
#include "kits/fpweapons/FpWeaponsTypes.h"
#include "kits/fpweapons/ObjectPool.h"
#include "kits/fpweapons/ShellEjection.h"
#include "kits/fpweapons/WeaponEffects.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace weapontest {

// Takes damage by name, as the character damage of a shooter does, and writes it down.
class DamageLog : public engine::Behaviour {
  public:
    std::vector<float> taken;
    static void describe(engine::Describe<DamageLog>& d) { d.op("ApplyDamage", &DamageLog::ApplyDamage); }
    void ApplyDamage(float amount) { taken.push_back(amount); }
};

// What a projectile hears from the weapon that launched it.
class ProjectileLog : public engine::Behaviour {
  public:
    float holdMult = -1, fuse = -1;
    static void describe(engine::Describe<ProjectileLog>& d) {
        d.field("holdMult", &ProjectileLog::holdMult)
            .field("fuse", &ProjectileLog::fuse)
            .op("SetHoldMult", &ProjectileLog::SetHoldMult)
            .op("SetFuse", &ProjectileLog::SetFuse);
    }
    void SetHoldMult(float m) { holdMult = m; }
    void SetFuse(float f) { fuse = f; }
};

inline void writeClickWav(const std::string& path) {
    // 0.05 s of a 48 kHz mono square: enough to be a voice on a source.
    std::vector<int16_t> s(2400);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 24) % 2 ? 8000 : -8000;
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    u32(f, 36 + static_cast<uint32_t>(s.size() * 2));
    f.write("WAVEfmt ", 8);
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, 48000);
    u32(f, 96000);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, static_cast<uint32_t>(s.size() * 2));
    f.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
}

class WeaponTest : public physicstest::PhysicsTest {
  protected:
    enum Pool { kImpact = 1, kMark = 2, kShell = 3, kProjectile = 4 };

    WeaponTest() {
        engine::installAudio(h.engine(), false);
        engine::registerAudioTypes();
        kits::registerFpWeaponsTypes();
        engine::registerType<WeaponBehavior>("WeaponBehavior");
        engine::registerType<DamageLog>("DamageLog");
        engine::registerType<ProjectileLog>("ProjectileLog");
        sounds = testing_support::makeTempDir("sw-weapon-sounds");
        writeClickWav(sounds + "/shot.wav");
        setenv("STEELWARDEN_SOUNDS", sounds.c_str(), 1);

        auto* p = object("ObjectPool", {0, -100, 0});
        pool = p->addComponent<kits::ObjectPool>();
        pool->templates.resize(5);
        pool->templates[kImpact] = hidden("Impact");
        pool->templates[kMark] = hidden("Mark");
        auto* shell = hidden("Shell");
        shell->addComponent<engine::SphereCollider>()->setRadius(0.01f);
        body(shell, false, true);
        shell->addComponent<kits::ShellEjection>();
        pool->templates[kShell] = shell;
        auto* proj = hidden("Arrow");
        proj->addComponent<engine::SphereCollider>()->setRadius(0.05f);
        body(proj, false, false);
        proj->addComponent<ProjectileLog>();
        pool->templates[kProjectile] = proj;

        auto* fx = object("Effects", {0, -100, 0});
        effects = fx->addComponent<kits::WeaponEffects>();
        effects->pool = pool;
        effects->defaultImpactIndex = kImpact;
        effects->defaultMarkIndex = kMark;
        tracer = fx->addComponent<engine::LineTracer>();
        effects->tracer = tracer;

        cam = object("Camera", {0, 1.6f, 0});
    }
    ~WeaponTest() override {
        unsetenv("STEELWARDEN_SOUNDS");
        std::error_code ec;
        std::filesystem::remove_all(sounds, ec);
        engine::Time::setTimeScale(1);
    }

    engine::GameObject* hidden(const std::string& name) {
        auto* o = object(name, {0, -100, 0});
        o->setActive(false);
        return o;
    }

    // A gun in the camera's hands; `setUp` changes its fields before it wakes. The clock is run
    // past the draw and the first two seconds in which it does not reload.
    WeaponBehavior* gun(const std::function<void(WeaponBehavior&)>& setUp = {}, double settle = 2.1) {
        auto* o = object("Gun", {0, 0, 0}, "Untagged", 0, cam);
        o->setActive(false);
        for (int i = 0; i < 3; ++i) o->addComponent<engine::AudioSource>();
        auto* flash = object("MuzzleFlash", {0, 0, 0.5f}, "Untagged", 0, o);
        auto* eject = object("ShellEject", {0.1f, 0, 0.2f}, "Untagged", 0, o);
        auto* mesh = object("Mesh", {0, 0, 0}, "Untagged", 0, o);
        w = o->addComponent<WeaponBehavior>();
        w->cameraTransform = &cam->transform();
        w->objectPool = pool;
        w->weaponEffects = effects;
        w->muzzleFlash = &flash->transform();
        w->shellEjectPosition = &eject->transform();
        w->weaponMesh = mesh;
        w->fireSnd = "shot";
        w->noammoSnd = "shot";
        w->bulletsLeft = 30;
        w->bulletsToReload = 30;
        w->shellRBPoolIndex = kShell;
        if (setUp) setUp(*w);
        o->setActive(true);
        runFor(settle);
        return w;
    }

    // A box target at `z` metres in front of the camera; layer 13 for characters.
    DamageLog* target(float z, int layer = 13, const std::string& tag = "Enemy",
                      engine::Vec3 size = {1, 3, 0.5f}) {
        auto* t = object("Target", {0, 1.5f, z}, tag, layer);
        box(t, size);
        return t->addComponent<DamageLog>();
    }

    void runFor(double seconds, double dt = 1.0 / 60) { h.runFor(seconds, dt); }
    // Holds fire for `seconds` at frames of `dt`, counting the shots that went off.
    int holdFire(double seconds, double dt = 1.0 / 60) {
        int before = w->bulletsLeft, shots = 0;
        w->situation.fireHold = true;
        double t = 0;
        while (t < seconds - 1e-9) {
            h.step(1, dt);
            t += dt;
            shots += before - w->bulletsLeft;
            before = w->bulletsLeft;
        }
        w->situation.fireHold = false;
        return shots;
    }

    std::string sounds;
    kits::ObjectPool* pool = nullptr;
    kits::WeaponEffects* effects = nullptr;
    engine::LineTracer* tracer = nullptr;
    engine::GameObject* cam = nullptr;
    WeaponBehavior* w = nullptr;
};

}  // namespace weapontest
