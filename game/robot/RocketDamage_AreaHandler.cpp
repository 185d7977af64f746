/*
 * Runs a missile's removal as a routine, with the visible and audible part done at once and the
 * destruction left until after the wait.
 */
#include "game/robot/RocketDamage_AreaHandler.h"

#include "engine/core/Describe.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/SoundManager.h"

void RocketDamage_AreaHandler::describe(engine::Describe<RocketDamage_AreaHandler>& d) {
    d.field("isEnemy", &RocketDamage_AreaHandler::isEnemy);
}

engine::Routine RocketDamage_AreaHandler::DestroyMissile(engine::Ref<engine::GameObject> missile) {
    if (!missile) co_return;
    // Only the mesh is disabled; the object and its other components stay until the destroy below.
    if (auto* mesh = missile->getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
    if (SoundManager::instance) SoundManager::instance->PlayBlastSound();
    co_await engine::wait(1.0);
    // Checked again, because something else may have destroyed the missile during the wait.
    if (missile) engine::Destroy(missile.get());
}
