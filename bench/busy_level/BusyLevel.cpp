/*
 * Builds a level from a JSON layout and runs it for 3050 frames, recording timings for the last
 * 3000. A single behaviour drives the robot, enemies and shots in its fixed update, while small
 * report behaviours count trigger and collision events. All of them share one file-level record of
 * the current step and the counters, which the runner resets, advances frame by frame and finally
 * returns. Because that record is global, two runs must not overlap.
 */
#include "bench/busy_level/BusyLevel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Harness.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kWarmup = 50;
constexpr int kMeasured = 3000;
// A launch every 25 steps with a life of 150 steps means at most six shots exist at once.
constexpr int kShotEvery = 25;
constexpr int kShotLife = 150;

enum Layer { kGround = 8, kBuildings, kRobot, kEnemies, kProjectiles, kZones };

// Shared by the level's behaviours: the step under way and whether its events count.
struct Clocked {
    int step = 0;
    bench::BusyLevelResult counters;
    // The window is half open: steps 50 to 3049 count, step 3050 would not.
    bool measuring() const { return step >= kWarmup && step < kWarmup + kMeasured; }
};
Clocked run;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Serves both the level's zones and the enemies' attack zones, with the flag choosing the pair of
// counters. Events during warm-up are dropped, so an enter at step 40 with its exit at step 60
// counts only as an exit, and the totals need not balance.
struct ZoneReport : engine::Behaviour {
    bool attack = false;
    void onTriggerEnter(engine::Collider&) override {
        if (run.measuring()) ++(attack ? run.counters.attackEnter : run.counters.zoneEnter);
    }
    void onTriggerExit(engine::Collider&) override {
        if (run.measuring()) ++(attack ? run.counters.attackExit : run.counters.zoneExit);
    }
};

// Every contact begun with an enemy adds to shotHits, but the flag lets a shot add to shotsThatHit
// only once: a shot that meets three enemies gives 3 and 1.
struct ShotReport : engine::Behaviour {
    bool hit = false;
    void onCollisionEnter(const engine::Collision& c) override {
        if (!run.measuring() || c.gameObject->layer() != kEnemies) return;
        ++run.counters.shotHits;
        if (!hit) ++run.counters.shotsThatHit;
        hit = true;
    }
};

struct Enemy {
    GameObject* object;
    engine::CapsuleCollider* capsule;
};

struct Shot {
    GameObject* object;
    int launched;
};

// Steps 1-3 of every frame: the robot, the enemies in spawn order, the projectiles.
struct Director : engine::Behaviour {
    GameObject* robot = nullptr;
    engine::Rigidbody* robotBody = nullptr;
    std::vector<Enemy> enemies;
    // Entry i is the index in enemies that shot i aims at; build() checks the range.
    std::vector<int> targets;
    std::vector<Shot> shots;
    int shotCount = 0;
    double logicSeconds = 0;

    void fixedUpdate() override {
        auto begin = Clock::now();
        int k = run.step;
        auto* world = engine::Physics::world();

        // The robot follows a circle of radius 30 at speed 8. The angle is the one due at the end
        // of this step, hence k + 1, and the velocity is whatever closes the gap in one step, so
        // drift does not build up. The vertical velocity is kept, leaving gravity to act.
        float theta = (8.0f / 30.0f) * static_cast<float>(k + 1) * kStep;
        Vec3 at = robot->transform().position();
        Vec3 v = robotBody->velocity();
        robotBody->setVelocity(
            {(30 * std::cos(theta) - at.x) / kStep, v.y, (30 * std::sin(theta) - at.z) / kStep});

        const engine::LayerMask ground = engine::LayerMask::of({kGround});
        const engine::LayerMask solid = engine::LayerMask::of({kBuildings, kEnemies});
        for (Enemy& e : enemies) {
            engine::Transform& t = e.object->transform();
            Vec3 p = t.position();
            engine::RaycastHit hit;
            // The ray starts 1 above the capsule's centre. On a miss, subtracting 0.9 here cancels
            // the 0.9 added below, half the capsule's height of 1.8, so the enemy keeps its level.
            float groundY = engine::Physics::raycast(p + Vec3{0, 1, 0}, {0, -1, 0}, hit, 25, ground)
                                ? hit.point.y
                                : p.y - 0.9f;
            Vec3 d{at.x - p.x, 0, at.z - p.z};
            float dist = d.length();
            Vec3 moved{};
            if (dist > 1e-6f) {
                // The speed is 3 unless that would overshoot the robot: at a distance of 0.03 it
                // drops to 0.03 / 0.02 = 1.5, which covers exactly 0.03 in the step.
                Vec3 velocity = d / dist * std::min(3.0f, dist / kStep);
                moved = world->sweepAndSlide(*e.capsule, velocity * kStep, solid, 4);
            }
            Vec3 next{p.x + moved.x, groundY + 0.9f, p.z + moved.z};
            Vec3 face{at.x - next.x, 0, at.z - next.z};
            float yaw = face.length() > 1e-6f ? std::atan2(face.x, face.z) * 57.29578f : 0;
            t.setPositionAndRotation(next, engine::Quat::euler({0, yaw, 0}));
            // Done inside the loop, not after it: enemies later in the list sweep against this one
            // and should meet it at its new place. Spawn order therefore affects the result.
            world->syncObject(*e.object);
        }

        // A shot lives through exactly kShotLife steps: it goes at the end of the frame before.
        for (auto it = shots.begin(); it != shots.end();) {
            // For example, a shot launched at step 25 goes at step 174.
            if (it->launched + kShotLife - 1 != k) {
                ++it;
                continue;
            }
            engine::Destroy(it->object);
            // Counted at the step it is gone by, the 150th after its launch.
            if (k + 1 >= kWarmup && k + 1 < kWarmup + kMeasured) ++run.counters.shotsFreed;
            it = shots.erase(it);
        }
        if (k % kShotEvery == 0) launch(k, at);
        logicSeconds = seconds(begin, Clock::now());
    }

    // Aims once, at the target's position after this step's moves, and does not steer later. When
    // the target list runs out it picks enemy 0, and with no enemies it fires along +x.
    void launch(int k, Vec3 from) {
        int index = shotCount < static_cast<int>(targets.size()) ? targets[shotCount] : 0;
        ++shotCount;
        Vec3 aim = enemies.empty() ? Vec3{1, 0, 0} : enemies[index].object->transform().position() - from;
        auto* o = GameObject::create("Shot");
        // Stays inactive until layer, position and components are set, so it does not enter the
        // simulation half built. The impulse follows activation.
        o->setActive(false);
        o->setLayer(kProjectiles);
        o->transform().setPosition(from);
        o->addComponent<engine::SphereCollider>()->setRadius(0.2f);
        auto* rb = o->addComponent<engine::Rigidbody>();
        rb->setUseGravity(false);
        rb->setDrag(0);
        rb->setAngularDrag(0);
        o->addComponent<ShotReport>();
        o->setActive(true);
        // Dividing by the length gives every shot the same impulse of 20 at any distance; the test
        // avoids dividing by zero.
        if (aim.length() > 1e-6f) rb->addForce(aim / aim.length() * 20, engine::ForceMode::Impulse);
        shots.push_back({o, k});
        if (run.measuring()) ++run.counters.shotsSpawned;
    }
};

Vec3 vec3(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// Returns the object still inactive, so the caller can add more components, as the zones do,
// before switching it on.
GameObject* box(const char* name, int layer, Vec3 centre, Vec3 size, bool trigger) {
    auto* o = GameObject::create(name);
    o->setActive(false);
    o->setLayer(layer);
    o->transform().setPosition(centre);
    auto* b = o->addComponent<engine::BoxCollider>();
    b->setSize(size);
    b->setIsTrigger(trigger);
    return o;
}

// Which layers meet: everything else is kept apart.
void setLayers() {
    const int all[] = {kGround, kBuildings, kRobot, kEnemies, kProjectiles, kZones};
    const std::pair<int, int> meet[] = {
        {kRobot, kGround},       {kRobot, kBuildings},       {kEnemies, kBuildings},   {kEnemies, kEnemies},
        {kProjectiles, kGround}, {kProjectiles, kBuildings}, {kProjectiles, kEnemies}, {kZones, kRobot}};
    // Visits both orders of every pair, so each setting is written explicitly, on or off. Robot
    // and projectiles are not listed together, which lets a shot start inside the robot, and zones
    // meet only the robot, so enemies never trigger them.
    for (int a : all)
        for (int b : all) {
            bool on = std::any_of(std::begin(meet), std::end(meet), [&](auto m) {
                return (m.first == a && m.second == b) || (m.first == b && m.second == a);
            });
            engine::Physics::ignoreLayerCollision(a, b, !on);
        }
}

Director* build(const nlohmann::json& layout) {
    auto* level = GameObject::create("Level");
    auto* director = level->addComponent<Director>();

    const auto& g = layout.at("ground");
    box("Ground", kGround, vec3(g.at("centre")), vec3(g.at("size")), false)->setActive(true);
    for (const auto& b : layout.at("buildings")) {
        Vec3 size = vec3(b.at("size"));
        // The layout gives only x and z; half the height as y puts the base at 0, so a building 12
        // high is centred at 6.
        Vec3 centre{b.at("c").at(0).get<float>(), size.y / 2, b.at("c").at(1).get<float>()};
        box("Building", kBuildings, centre, size, false)->setActive(true);
    }
    const auto& zones = layout.at("zones");
    for (const auto& c : zones.at("centres")) {
        auto* z = box("Zone", kZones, vec3(c), vec3(zones.at("size")), true);
        z->addComponent<ZoneReport>();
        z->setActive(true);
    }

    const auto& r = layout.at("robot");
    auto* robot = GameObject::create("Robot");
    robot->setActive(false);
    robot->setLayer(kRobot);
    robot->transform().setPosition(vec3(r.at("start")));
    auto* capsule = robot->addComponent<engine::CapsuleCollider>();
    capsule->setRadius(r.at("radius").get<float>());
    capsule->setHeight(r.at("total_height").get<float>());
    // Without friction or drag, contact with the ground does not slow the velocity that Director
    // sets, and frozen rotation keeps the capsule upright.
    capsule->setFriction(0);
    auto* body = robot->addComponent<engine::Rigidbody>();
    body->setFreezeRotation(true);
    body->setDrag(0);
    body->setAngularDrag(0);
    robot->setActive(true);
    director->robot = robot;
    director->robotBody = body;

    int n = layout.at("n_enemies").get<int>();
    const auto& spawns = layout.at("enemy_spawns_xz");
    if (n < 0 || n > static_cast<int>(spawns.size()))
        throw std::runtime_error("n_enemies is " + std::to_string(n) + " but there are " +
                                 std::to_string(spawns.size()) + " spawn points");
    for (int i = 0; i < n; ++i) {
        auto* e = GameObject::create("Enemy");
        e->setActive(false);
        e->setLayer(kEnemies);
        e->transform().setPosition({spawns.at(i).at(0).get<float>(), 0.9f, spawns.at(i).at(1).get<float>()});
        auto* c = e->addComponent<engine::CapsuleCollider>();
        c->setRadius(0.4f);
        c->setHeight(1.8f);
        // Kinematic because Director places enemies through their transforms rather than by
        // forces.
        e->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        // As a child, the attack zone follows its enemy, and it becomes active together with it
        // below.
        auto* zone = GameObject::create("AttackZone", &e->transform());
        zone->setLayer(kZones);
        auto* sphere = zone->addComponent<engine::SphereCollider>();
        sphere->setRadius(3);
        sphere->setIsTrigger(true);
        zone->addComponent<ZoneReport>()->attack = true;
        e->setActive(true);
        director->enemies.push_back({e, c});
    }
    for (const auto& t : layout.at("shot_target_indices_first_200_for_this_N")) {
        int index = t.get<int>();
        // Keeps the lookup in launch() within bounds; with no enemies, any listed target is
        // refused.
        if (index < 0 || index >= n)
            throw std::runtime_error("shot target " + std::to_string(index) + " is no enemy");
        director->targets.push_back(index);
    }
    return director;
}

}  // namespace

namespace bench {

BusyLevelResult runBusyLevel(const nlohmann::json& layout) {
    run = Clocked{};
    testing_support::Harness h;
    auto& world = engine::addPhysics(h.engine());
    engine::Time::setFixedDeltaTime(kStep);
    engine::Physics::setGravity({0, -9.8f, 0});
    setLayers();

    auto buildStart = Clock::now();
    Director* director = nullptr;
    try {
        director = build(layout);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(e.what());
    }
    double buildSeconds = seconds(buildStart, Clock::now());

    BusyLevelResult& r = run.counters;
    r.frameSeconds.reserve(kMeasured);
    // The loop counter is the shared step itself, so behaviours called during the frame see the
    // current number.
    for (run.step = 0; run.step < kWarmup + kMeasured; ++run.step) {
        auto begin = Clock::now();
        // The frame length equals the fixed step, pairing each frame with one fixed update; the
        // step numbers and per-frame logic time rely on this.
        h.engine().frame(kStep);
        double whole = seconds(begin, Clock::now());
        if (!run.measuring()) continue;
        r.frameSeconds.push_back(whole);
        r.logicSeconds.push_back(director->logicSeconds);
        r.eventSeconds.push_back(world.lastDeliverySeconds());
        // The step time includes event delivery, so delivery is taken off to avoid counting it in
        // both figures.
        r.physicsSeconds.push_back(world.lastStepSeconds() - world.lastDeliverySeconds());
    }
    r.buildSeconds = buildSeconds;
    // The robot comes first, then the enemies in spawn order.
    r.finalPositions.push_back(director->robot->transform().position());
    for (const Enemy& e : director->enemies) r.finalPositions.push_back(e.object->transform().position());
    // r refers to the global record, so without the move its vectors would be copied; the reset at
    // the top of the next run replaces what is left.
    return std::move(r);
}

}  // namespace bench
