/*
 * Answers a press by playing the firing sound, waiting for the HUD's delay, then copying the
 * chosen projectile at the spawn point. Each press starts its own routine, so the shots are timed
 * independently.
 */
#include "game/robot/LauncherMechanics_Handler.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/SoundManager.h"
#include "game/ui/GpUiManager.h"

void LauncherMechanics_Handler::describe(engine::Describe<LauncherMechanics_Handler>& d) {
    d.field("rocketSpawn_Point", &LauncherMechanics_Handler::rocketSpawn_Point)
        .field("rocket", &LauncherMechanics_Handler::rocket)
        .field("plasticBomb", &LauncherMechanics_Handler::plasticBomb)
        .op("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);
}

void LauncherMechanics_Handler::rocketLauncher_Clicked() {
    startRoutine(cooldown());
    startRoutine(fire());
}

engine::Routine LauncherMechanics_Handler::cooldown() {
    co_await engine::wait(10.0);
}

engine::Routine LauncherMechanics_Handler::fire() {
    if (SoundManager::instance) SoundManager::instance->SetRocketFiredSound(true);
    co_await engine::wait(GpUiManager::timeToSpawnRocket);
    // Read after the wait, so a change of choice during the delay still counts. The sound has
    // already been started, even if the shot is then skipped.
    engine::GameObject* pick = GpUiManager::fireCheckBool ? rocket.get() : plasticBomb.get();
    if (!pick || !rocketSpawn_Point) {
        engine::log("Launcher has no projectile or spawn point; shot skipped");
        co_return;
    }
    // A bomb also takes the rocket template's rotation when one is assigned, and its own
    // otherwise.
    engine::Quat rotation = rocket ? rocket->transform().rotation() : pick->transform().rotation();
    engine::GameObject* shot = engine::Instantiate(*pick, rocketSpawn_Point->position(), rotation);
    if (!shot) co_return;
    shot->setActive(true);
    // The shot leaves from the robot's shoulder: it must not knock into the robot carrying it.
    auto& carrier = transform().root().gameObject();
    for (auto* mine : carrier.getComponents<engine::Collider>())
        for (auto* c : shot->getComponentsInChildren<engine::Collider>(true))
            engine::Physics::ignoreCollision(*mine, *c);
    // Upper limit for shots that do not end themselves: at velocity 30 a rocket without a target
    // covers about 90 units in these three seconds.
    engine::Destroy(shot, static_cast<float>(kProjectileLife));
}
