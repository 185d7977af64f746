#include "game/bot/BotFight.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyAI.h"
#include "kits/firstperson/CharacterDamage.h"

namespace {

engine::Vec3 flatTo(engine::Vec3 from, engine::Vec3 to) {
    engine::Vec3 d = to - from;
    d.y = 0;
    return d;
}

}  // namespace

BotFight::Foe BotFight::nearest(engine::GameObject* level, engine::Vec3 from) const {
    Foe best;
    float gap = 1e9f;
    auto consider = [&](engine::GameObject& body, bool gunman) {
        float d = flatTo(from, body.transform().position()).length();
        if (d < gap) gap = d, best = {&body, gunman};
    };
    auto scan = [&](const engine::GameObject& under) {
        for (auto* ai : under.getComponentsInChildren<EnemyAI>())
            if (!ai->died) consider(ai->gameObject(), false);
        for (auto* dmg : under.getComponentsInChildren<kits::CharacterDamage>())
            if (!dmg->dead()) consider(dmg->gameObject(), true);
    };
    if (level) scan(*level);
    // Spawned fighters land at the top of the scene: look at those roots and their first level
    // only, not through the whole city.
    for (auto& root : engine::Engine::current().scene().roots()) {
        if (root.get() == level || !root->activeInHierarchy()) continue;
        auto look = [&](engine::GameObject& o) {
            if (auto* ai = o.getComponent<EnemyAI>(); ai && ai->isActiveAndEnabled() && !ai->died)
                consider(o, false);
            if (auto* dmg = o.getComponent<kits::CharacterDamage>();
                dmg && dmg->isActiveAndEnabled() && !dmg->dead())
                consider(o, true);
        };
        look(*root);
        for (auto& c : root->children())
            if (c->activeInHierarchy()) look(*c);
    }
    return best;
}

std::string BotFight::describe(const Foe& foe) {
    if (!foe) return "nobody";
    // A melee enemy moves its character object; the prefab's root carries the name it was given.
    auto* named = foe.body;
    if (named->name() == "Character" && named->transform().parent())
        named = &named->transform().parent()->gameObject();
    return std::string(foe.gunman ? "the gunman " : "the enemy ") + named->name();
}

bool BotFight::engage(const Foe& foe, engine::GameObject& robot, double dt, Hands& hands) {
    blowIn_ -= dt;
    const engine::Vec3 at = foe.body->transform().position();
    const engine::Vec3 toward = flatTo(robot.transform().position(), at);
    const float gap = toward.length();
    if (backOff_ > 0) {
        // Out of the enemy's reach and back in: the limbs the blow switched on meet it afresh.
        backOff_ -= dt;
        engine::Vec3 away = gap > 1e-3f ? toward * (1.0f / gap) : robot.transform().forward();
        hands.steer(robot.transform().position() - away * 4.0f);
        return true;
    }
    if (gap <= kBlowReach) {
        if (blowIn_ > 0) {
            hands.steer(at);
            return true;
        }
        blowIn_ = kBlowPause;
        backOff_ = kBackOff;
        const bool kick = ++blows_ % 2 == 0;
        if (!hands.press(kick ? "RobotButtons/KickButton" : "RobotButtons/PunchButton",
                         "next to " + describe(foe) + (kick ? ": kicking" : ": punching")) &&
            !ramming_) {
            // Some levels leave the robot one button: its kicking leg stays live there, and
            // walking into the enemy is the blow.
            ramming_ = true;
            hands.say("no blow buttons shown: walking into " + describe(foe) + " and back, leg first");
        }
        return true;
    }
    return false;
}
