/*
 * Flies a projectile to the first object tagged Target, turning to face it on the way, and ends it
 * on arrival. A rocket goes at once; a bomb shows the blast held in its first child and goes after
 * a short fuse. Enemy contacts are handled apart from arrival: a bomb's trigger raises
 * plasticBombFiredEvent with its damage, while a solid collision raises RocketFired and spawns an
 * explosion. Neither contact handler destroys the projectile.
 */
#include "game/robot/HomingMissile_Launcher.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/ui/GpUiManager.h"

void HomingMissile_Launcher::describe(engine::Describe<HomingMissile_Launcher>& d) {
    d.field("target", &HomingMissile_Launcher::target)
        .field("velocity", &HomingMissile_Launcher::velocity)
        .field("explosion", &HomingMissile_Launcher::explosion)
        .field("explosionPlasticBomb", &HomingMissile_Launcher::explosionPlasticBomb);
}

bool HomingMissile_Launcher::isBomb() const {
    return gameObject().compareTag("plasticbomb");
}

void HomingMissile_Launcher::start() {
    auto aims = engine::findWithTag("Target");
    // Replaces any target set in content, and leaves it null when the scene has no such tag.
    target = aims.empty() ? nullptr : aims.front();
}

void HomingMissile_Launcher::lateUpdate() {
    if (arrived_) return;
    float dt = engine::Time::deltaTime();
    if (!target) {
        // No aim point in this scene: fly straight on until the launcher's time runs out.
        if (!stopMove)
            transform().setPosition(transform().position() + transform().forward() * (velocity * dt));
        return;
    }
    engine::Vec3 here = transform().position();
    engine::Vec3 there = target->transform().position();
    if (followTarget) {
        // At almost no distance there is no direction to face, so the old rotation is kept.
        if ((there - here).sqrLength() > 1e-8f) transform().lookAt(there);
        if (!stopMove) {
            engine::Vec3 gap = there - here;
            float step = velocity * dt;
            // Landing exactly on the target makes the distance test below reach zero, and prevents
            // overshooting. At velocity 30 and a 0.02 second frame the step is 0.6, so a gap of
            // 0.5 is closed in full.
            here = gap.length() <= step ? there : here + gap.normalized() * step;
            transform().setPosition(here);
        }
    }
    distance = engine::distance(here, there);
    if (distance > 0) return;
    // A bomb lives on through its fuse; this keeps later frames from exploding it again.
    arrived_ = true;
    if (isBomb()) {
        showExplosion();
        engine::Destroy(&gameObject(), kBombFuse);
    } else {
        engine::Destroy(&gameObject());
    }
}

void HomingMissile_Launcher::showExplosion() {
    auto* first = transform().child(0);
    if (!first) return;
    first->gameObject().setActive(true);
    if (auto* c = first->gameObject().getComponent<engine::CapsuleCollider>()) c->setEnabled(true);
}

void HomingMissile_Launcher::onTriggerEnter(engine::Collider& other) {
    if (!isBomb() || !other.gameObject().compareTag("Enemy")) return;
    stopMove = true;
    showExplosion();
    plasticBombFiredEvent.raise(&other.gameObject(), this, kBombDamage);
    stopMove = false;
}

void HomingMissile_Launcher::onCollisionEnter(const engine::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("Enemy")) return;
    // Raised before the explosion is chosen, so a hit is reported even when no explosion is
    // assigned.
    RocketFired.raise(c.gameObject, this);
    if (auto* sound = getComponent<engine::AudioSource>()) sound->play();
    engine::GameObject* pick = GpUiManager::fireCheckBool ? explosion.get() : explosionPlasticBomb.get();
    if (!pick) return;
    if (auto* blast = engine::Instantiate(*pick, transform().position(), transform().rotation())) {
        blast->setActive(true);
        engine::Destroy(blast, kExplosionLife);
    }
}
