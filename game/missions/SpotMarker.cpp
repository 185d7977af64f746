/*
 * Turns off renderers under the spot's second child and leaves the objects themselves active; a
 * spot with fewer than two children is left unchanged.
 */
#include "game/missions/SpotMarker.h"

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

void SpotMarker::hide(engine::GameObject& spot) {
    auto& kids = spot.children();
    if (kids.size() < 2) return;
    for (auto* r : kids[1]->getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) r->setEnabled(false);
    for (auto* r : kids[1]->getComponentsInChildren<engine::MeshRenderer>(true)) r->setEnabled(false);
}
