/*
 * Copies the bullet template at the spawn transform on each press and sends the copy off along +Y.
 * cloneBullet refers to the latest copy only.
 */
#include "game/robot/CarShooting.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/Rigidbody.h"

void CarShooting::describe(engine::Describe<CarShooting>& d) {
    d.field("Bullet", &CarShooting::Bullet)
        .field("bulletPos", &CarShooting::bulletPos)
        .field("cloneBullet", &CarShooting::cloneBullet)
        .op("CarFireButtonPressed", &CarShooting::CarFireButtonPressed);
}

void CarShooting::CarFireButtonPressed() {
    if (!Bullet || !bulletPos) return;
    cloneBullet = engine::Instantiate(*Bullet, bulletPos->position(), engine::Quat::identity());
    if (!cloneBullet) return;
    // The template may be kept inactive, so the copy is switched on before its body is given a
    // velocity.
    cloneBullet->setActive(true);
    if (auto* body = cloneBullet->getComponent<engine::Rigidbody>()) body->setVelocity({0, 1, 0});
}
