/*
 * Plays the wave levels for PlaytestBot: each step picks the nearest enemy and decides between
 * flying to its roof, firing rockets at an enemy robot, or handing the target back to be walked to
 * and fought on foot. Waves are counted from the battle script's event, not by watching enemies.
 * Buttons and stick go through the bot's own methods, while this code holds the look pad itself
 * and must release it when it stops aiming. One timer, pressIn_, spaces out the fly and rocket
 * presses.
 */
#include "game/bot/WavePlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/bot/PlaytestBot.h"
#include "game/enemies/EnemyAI.h"
#include "game/missions/RobotBattleHandler.h"
#include "kits/firstperson/CharacterDamage.h"
#include "kits/hero/HeroController.h"
#include "kits/joystick/VirtualJoystick.h"

namespace {

// Full scene paths, because pressIfShown is called directly here and does not add the HUD's root.
constexpr const char* kFlyButton = "/gpUiManager/FlyControls/FlyButton";
constexpr const char* kRocketButton = "/gpUiManager/RobotButtons/WeaponButtons/RocketButton";
constexpr const char* kLookPad = "/gpUiManager/LookPad";
constexpr double kScanEvery = 0.5;  // game seconds between looks for the nearest enemy
constexpr float kClimbPitch = -30;  // the view as far up as it goes: flight climbs along it
constexpr float kAimPitch = 15;     // the view's usual tilt, which puts the aim point at body height

float flat(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float degrees(float radians) {
    return radians * 57.29578f;
}

std::string metres(float m) {
    char t[16];
    std::snprintf(t, sizeof t, "%.0f", m);
    return t;
}

kits::VirtualJoystick* lookPad() {
    auto* o = engine::find(kLookPad);
    return o && o->activeInHierarchy() ? o->getComponent<kits::VirtualJoystick>() : nullptr;
}

}  // namespace

WavePlay::WavePlay(PlaytestBot& bot) : bot_(bot) {
    sub_ = RobotBattleHandler::SetEnemiesToKill.add(this, &WavePlay::onWave);
}

// The event is static and can outlive this object; a subscription left behind would call into a
// destroyed WavePlay.
WavePlay::~WavePlay() {
    RobotBattleHandler::SetEnemiesToKill.unsubscribe(sub_);
}

// A wave counts as cleared only when the next one is announced: the second event logs that wave 1
// is cleared and wave 2 comes.
void WavePlay::onWave(int size) {
    ++waves_;
    if (waves_ == 1)
        bot_.decide("the first wave comes: " + std::to_string(size) + " enemies");
    else
        bot_.decide("wave " + std::to_string(waves_ - 1) + " cleared; wave " + std::to_string(waves_) +
                    " comes: " + std::to_string(size) + " enemies");
}

// Called every frame with the current activity, but logs only when the text changes.
void WavePlay::note(const std::string& what) {
    if (what == doing_) return;
    doing_ = what;
    bot_.decide(what);
}

bool WavePlay::flying(engine::GameObject& robot) const {
    auto* hero = robot.getComponent<kits::HeroController>();
    return hero && hero->baseState == kits::HeroController::BaseState::Fly;
}

// Measures in all three dimensions, so height counts as well. Enemies with EnemyAI and those with
// CharacterDamage compete for the same shortest gap, and isRobot says which kind won; it is left
// as it was when nobody is found.
engine::GameObject* WavePlay::nearestEnemy(engine::GameObject& robot, bool& isRobot) const {
    engine::GameObject* best = nullptr;
    float gap = 1e9f;
    const engine::Vec3 at = robot.transform().position();
    auto consider = [&](engine::GameObject& o, bool robotKind) {
        float d = engine::distance(o.transform().position(), at);
        if (d < gap) gap = d, best = &o, isRobot = robotKind;
    };
    for (auto& root : engine::Engine::current().scene().roots()) {
        if (!root->activeInHierarchy()) continue;
        for (auto* e : root->getComponentsInChildren<EnemyAI>())
            if (e->enabled() && e->currentState != EnemyAI::State::death) consider(e->gameObject(), false);
        for (auto* d : root->getComponentsInChildren<kits::CharacterDamage>())
            if (d->enabled() && !d->dead()) consider(d->gameObject(), true);
    }
    return best;
}

// Returns a target only when the bot should walk to it and fight on foot. Null means the frame was
// spent here, on flying, shooting or waiting, and the caller must not steer as well.
engine::GameObject* WavePlay::step(double dt, engine::GameObject& robot, std::string& what) {
    pressIn_ -= dt;
    scanIn_ -= dt;
    auto* target = target_.get();
    // Searching the whole scene each frame is avoided: a target is kept for half a second, and
    // replaced at once if it is gone or inactive.
    if (scanIn_ <= 0 || !target || !target->activeInHierarchy()) {
        scanIn_ = kScanEvery;
        target = nearestEnemy(robot, targetIsRobot_);
        target_ = target;
    }
    if (!target) {
        releaseLook();
        bot_.stopWalking();
        note("no enemy in sight: waiting for the next wave");
        return nullptr;
    }
    const engine::Vec3 at = target->transform().position(), pos = robot.transform().position();
    what = "the enemy " + target->name();
    // Flight is for an enemy standing on a roof; one thrown up by a blow comes down again.
    auto roof = bot_.streets_.roofUnder(at, 0);
    // With a roof at 20 m, an enemy at 20.8 is standing on it, while one at 24 has been thrown up
    // and is left to fall.
    bool onRoof = roof && std::fabs(*roof - at.y) < 1.5f;
    // Once in flight the robot stays in fly() whatever the new target's height, because only fly()
    // presses the button that brings it down.
    if ((at.y - pos.y > kAbove && onRoof) || flying(robot)) {
        fly(dt, robot, at);
        return nullptr;
    }
    if (targetIsRobot_ && flat(pos, at) <= kRocketRange) {
        shoot(dt, robot, at);
        return nullptr;
    }
    releaseLook();
    // Forgetting the last activity lets the same line be logged again when it resumes after a
    // walk.
    doing_.clear();
    return target;
}

// FlyButton is a toggle, so its meaning depends on flying(): it takes off from the ground and
// drops the robot in the air. The one-second wait after each press keeps a second press from
// undoing the first before the state has changed.
void WavePlay::fly(double dt, engine::GameObject& robot, engine::Vec3 at) {
    const engine::Vec3 pos = robot.transform().position();
    const auto& streets = bot_.streets_;
    if (!flying(robot)) {
        bestHeight_ = -1e9f;
        climbFor_ = 0;
        bot_.stopWalking();
        if (pressIn_ <= 0 && bot_.pressIfShown(kFlyButton, "the enemy is " + metres(at.y - pos.y) +
                                                               " m up: pressing FlyButton"))
            pressIn_ = 1.0;
        return;
    }
    // Over the roof the enemy stands on, and above it: the toggle drops the robot onto it.
    auto roof = streets.roofUnder(pos, 1.5f);
    // Half a metre of clearance comes before landing, and the 1.5 m margin on the roof keeps the
    // drop away from its edge.
    bool above = pos.y > at.y + 0.5f;
    if (above && roof && std::fabs(*roof - at.y) < 1.5f) {
        releaseLook();
        bot_.stopWalking();
        if (pressIn_ <= 0 && bot_.pressIfShown(kFlyButton, "over the roof: pressing FlyButton to land"))
            pressIn_ = 1.0;
        return;
    }
    if (!above && at.y - pos.y < 0.5f && !streets.roofUnder(at, 0)) {
        // The enemy is down on the street now: leaving flight lets the robot fall to it.
        bot_.stopWalking();
        if (pressIn_ <= 0 && bot_.pressIfShown(kFlyButton, "the enemy is below: pressing FlyButton to drop"))
            pressIn_ = 1.0;
        return;
    }
    // Climb with the view up (into a wall the robot slides up it), then level off for the roof.
    // A climb that gains no height for a while is under something: drop and go round on foot.
    bool climbing = pos.y < at.y + 2.5f;
    // Only a gain of more than 0.5 m restarts the patience timer: from a best of 10 m, 10.3 does
    // not count and 10.6 does. The climb aims 2.5 m above the enemy, so for one at 20 m it levels
    // off at 22.5.
    if (climbing && pos.y > bestHeight_ + 0.5f) bestHeight_ = pos.y, climbFor_ = 0;
    climbFor_ = climbing ? climbFor_ + dt : 0;
    if (climbFor_ > kClimbPatience) {
        climbFor_ = 0;
        // Resetting the best height lets the next flight measure its climb from scratch.
        bestHeight_ = -1e9f;
        bot_.stopWalking();
        releaseLook();
        if (bot_.pressIfShown(kFlyButton, "the climb is stuck: pressing FlyButton to drop")) pressIn_ = 1.0;
        return;
    }
    note(climbing ? "in flight: look pad up, stick forward: climbing"
                  : "above the roof: levelling off towards it");
    look(robot, at, climbing ? kClimbPitch : 0.0f);
    bot_.walkTowards(at, &robot);
}

// Turning goes on every frame; the rocket button is tried only when the heading error is within
// tolerance and half a second has passed since the last shot.
void WavePlay::shoot(double, engine::GameObject& robot, engine::Vec3 at) {
    bot_.stopWalking();
    float off = look(robot, at, kAimPitch);
    note("an enemy robot at " + metres(flat(robot.transform().position(), at)) +
         " m: turning the view onto it with the look pad");
    if (std::fabs(off) < kAimTolerance && pressIn_ <= 0 &&
        bot_.pressIfShown(kRocketButton, "the view is on the robot: pressing RocketButton"))
        pressIn_ = 0.5;
}

// Steers the look pad towards a point and returns the heading error in degrees as it was before
// this frame's push. Deflection is proportional near the aim: 50 degrees off gives full push, 10
// degrees gives 0.4.
float WavePlay::look(engine::GameObject& robot, engine::Vec3 at, float pitch) {
    auto* pad = lookPad();
    auto* hero = robot.getComponent<kits::HeroController>();
    auto* view = hero && hero->cam.get() ? hero->cam.get() : nullptr;
    if (!pad || !view) return 0;
    engine::Vec3 fwd = view->forward();
    engine::Vec3 to = at - robot.transform().position();
    // Headings run from 0 at +z to 90 at +x. Their difference can exceed half a turn: 170 minus
    // -170 is 340, which the loops below bring to -20, the short way round.
    float off = degrees(std::atan2(to.x, to.z) - std::atan2(fwd.x, fwd.z));
    while (off > 180) off -= 360;
    while (off < -180) off += 360;
    // A forward y of 0.5 is a view 30 degrees up, so tilt is -30. The clamp matters because
    // rounding can push y just past 1, where asin gives no number.
    float tilt = degrees(-std::asin(std::clamp(fwd.y, -1.0f, 1.0f)));  // down is positive
    // Full deflection turns the view fast; near the aim the pad eases off so it settles.
    pad->hold({std::clamp(off / 25.0f, -1.0f, 1.0f), std::clamp((tilt - pitch) / 15.0f, -1.0f, 1.0f)});
    looking_ = true;
    return off;
}

// The flag limits the release to a pad this code has held, so it is cheap to call on every path
// that stops aiming.
void WavePlay::releaseLook() {
    if (!looking_) return;
    looking_ = false;
    if (auto* pad = lookPad()) pad->release();
}
