/*
 * Turns a raycast hit into pooled impact effects and bullet marks, and draws tracer lines. The two
 * hit methods pick a pool index, by surface tag through indexFor unless a melee index applies, and
 * pass it to place, which spawns the copy and gives it a lifetime. The counters rise only when
 * something was really shown.
 */
#include "kits/fpweapons/WeaponEffects.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineTracer.h"
#include "kits/fpweapons/ObjectPool.h"
#include "kits/fpweapons/PooledLifetime.h"

namespace kits {

void WeaponEffects::describe(engine::Describe<WeaponEffects>& d) {
    d.field("pool", &WeaponEffects::pool)
        .field("surfaceTags", &WeaponEffects::surfaceTags)
        .field("impactIndices", &WeaponEffects::impactIndices)
        .field("markIndices", &WeaponEffects::markIndices)
        .field("defaultImpactIndex", &WeaponEffects::defaultImpactIndex)
        .field("defaultMarkIndex", &WeaponEffects::defaultMarkIndex)
        .field("meleeImpactIndex", &WeaponEffects::meleeImpactIndex)
        .field("impactLifetime", &WeaponEffects::impactLifetime)
        .field("markLifetime", &WeaponEffects::markLifetime)
        .field("markFadeTime", &WeaponEffects::markFadeTime)
        .field("markOffset", &WeaponEffects::markOffset)
        .field("tracer", &WeaponEffects::tracer)
        .field("tracerLength", &WeaponEffects::tracerLength);
}

void WeaponEffects::start() {
    // If the scene has no pool either, this stays empty and place shows nothing.
    if (!pool) pool = ObjectPool::inScene();
}

int WeaponEffects::indexFor(const engine::Collider* c, const std::vector<int>& list, int fallback) const {
    // The first matching tag decides. A list shorter than surfaceTags falls back: with two tags
    // and one index, the second tag gets the default. A listed -1 is returned as it is, and place
    // then shows nothing.
    if (c)
        for (size_t i = 0; i < surfaceTags.size(); ++i)
            if (c->gameObject().compareTag(surfaceTags[i])) return i < list.size() ? list[i] : fallback;
    return fallback;
}

engine::GameObject* WeaponEffects::place(int index, const engine::RaycastHit& hit, float lifetime,
                                         float offset) {
    if (index < 0 || !pool) return nullptr;
    // A zero normal has no direction to offset along or look towards, so up stands in for it.
    engine::Vec3 n = hit.normal.sqrLength() > 0 ? hit.normal.normalized() : engine::Vec3::up();
    auto* o = pool->spawn(index, hit.point + n * offset, engine::Quat::lookRotation(n));
    if (!o) return nullptr;
    auto* life = o->getComponent<PooledLifetime>();
    // The added component stays on the copy, so later reuses find it.
    if (!life) life = o->addComponent<PooledLifetime>();
    life->pool = pool.get();
    // Set on every placement, because the same pooled copy can serve calls with different
    // lifetimes. Its age already restarted when spawn enabled it.
    life->lifetime = lifetime;
    return o;
}

void WeaponEffects::ImpactEffects(const engine::RaycastHit& hit, bool melee) {
    int index = melee && meleeImpactIndex >= 0 ? meleeImpactIndex
                                               : indexFor(hit.collider, impactIndices, defaultImpactIndex);
    if (place(index, hit, impactLifetime, 0.02f)) ++impacts_;
}

void WeaponEffects::BulletMarks(const engine::RaycastHit& hit, bool melee) {
    // A blow dents nothing; only bullets leave marks.
    if (melee) return;
    auto* o = place(indexFor(hit.collider, markIndices, defaultMarkIndex), hit, markLifetime, markOffset);
    if (!o) return;
    // place has made sure the component exists, so the result needs no null check.
    o->getComponent<PooledLifetime>()->fadeTime = markFadeTime;
    // Stuck to what was hit, so a mark on a moving prop travels with it.
    if (hit.collider) o->transform().setParent(&hit.collider->transform());
    ++marks_;
}

void WeaponEffects::Tracer(engine::Vec3 from, engine::Vec3 direction, const engine::Vec3* hitPoint) {
    if (!tracer) return;
    engine::Vec3 d = direction.sqrLength() > 0 ? direction.normalized() : engine::Vec3::forward();
    // Without a hit the line ends tracerLength along the normalized direction, so the length of
    // the vector passed in doesn't matter.
    tracer->show(from, hitPoint ? *hitPoint : from + d * tracerLength);
    ++tracers_;
}

}  // namespace kits
