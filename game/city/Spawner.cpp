/*
 * Each frame counts the objects with the source's tag and, when they are too few and the interval
 * has passed, copies the source above this marker. The frame counter also runs while the
 * population is full, so a loss after a long full spell is made good on the next update.
 */
#include "game/city/Spawner.h"

#include "engine/core/Describe.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

void Spawner::start() {
    // Hides the marker's mesh alone; the object stays active so that update keeps running.
    if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

void Spawner::update() {
    engine::Transform* source = Objectman.get();
    if (!source) {
        if (!warned_) {
            warned_ = true;
            engine::log("spawner on " + gameObject().path() +
                        ": no source object (Objectman); it spawns nothing");
        }
        return;
    }
    size_t found = engine::findWithTag(source->gameObject().tag()).size();
    timeSpawn += 1;
    int interval = timeSpawnMax <= 0 ? 10 : timeSpawnMax;
    // With a target of 5, four found let a copy through and five do not.
    if (!(enemyCount > static_cast<float>(found)) || timeSpawn < static_cast<float>(interval)) return;
    int x = engine::Random::range(-radiun, radiun);
    int z = engine::Random::range(-radiun, radiun);
    engine::Vec3 at = transform().position() + engine::Vec3{static_cast<float>(x), 20, static_cast<float>(z)};
    engine::GameObject* copy = engine::Instantiate(source->gameObject(), at, engine::Quat::identity());
    if (copy) {
        // A template kept switched off would give switched-off copies that never count
        // towards the population, and the spawner would copy without end.
        copy->setActive(true);
        float sx = source->localScale().x;
        copy->transform().setLocalScale({static_cast<float>(engine::Random::range(5, 20)), sx, sx});
    }
    // Reset even when no copy came back, so a failed attempt also waits a full interval.
    timeSpawn = 0;
}

void Spawner::describe(engine::Describe<Spawner>& d) {
    d.field("Objectman", &Spawner::Objectman).field("timeSpawnMax", &Spawner::timeSpawnMax);
    d.field("enemyCount", &Spawner::enemyCount).field("radiun", &Spawner::radiun);
}
