#include "game/enemies/EnemyDead.h"

#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/robot/VehicleDelegates.h"

void EnemyDead::describe(engine::Describe<EnemyDead>& d) {
    d.inherit<FlightOnDead>().field("ScoreAdd", &EnemyDead::ScoreAdd).op("OnDead", &EnemyDead::OnDead);
}

void EnemyDead::OnDead(engine::GameObject* killer) {
    // A killer driving a vehicle carries the vehicle callbacks among its children.
    if (killer && killer->getComponentInChildren<VehicleDelegates>(true)) engine::log("Yes");
    FlightOnDead::OnDead(killer);
}
