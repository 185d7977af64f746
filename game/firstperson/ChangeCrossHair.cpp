#include "game/firstperson/ChangeCrossHair.h"

#include <algorithm>

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/firstperson/FPSPlayer.h"

void ChangeCrossHair::describe(engine::Describe<ChangeCrossHair>& d) {
    d.field("fpsPlayer", &ChangeCrossHair::fpsPlayer)
        .field("DetectorLength", &ChangeCrossHair::DetectorLength)
        .field("isEnemyDetected", &ChangeCrossHair::isEnemyDetected);
}

void ChangeCrossHair::start() {
    myCamera = getComponent<engine::Camera>();
}

void ChangeCrossHair::fixedUpdate() {
    auto* cam = myCamera.get();
    if (!cam) return;
    engine::Vec3 origin =
        cam->screenToWorldPoint({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f, 0});
    auto hits = engine::Physics::raycastAll(origin, cam->transform().forward(), DetectorLength);
    // A view of nothing but looked-through things (open ground, the own body) rests on no enemy:
    // keeping the last answer would leave the enemy reticle up after turning away.
    isEnemyDetected = false;
    for (const auto& hit : hits) {  // sorted, nearest first
        if (!hit.collider) continue;
        int layer = hit.collider->gameObject().layer();
        if (layer == kEnemyLayer) {
            isEnemyDetected = true;
            break;
        }
        if (std::find(std::begin(kBlockingLayers), std::end(kBlockingLayers), layer) !=
            std::end(kBlockingLayers)) {
            isEnemyDetected = false;
            break;
        }
    }
    if (auto* p = fpsPlayer.get()) p->ChangeCrossHair(isEnemyDetected);
}
