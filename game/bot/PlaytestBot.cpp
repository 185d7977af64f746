/*
 * Drives one playtest run frame by frame: endFrame walks down a fixed list of concerns, and the
 * first one that acts returns, so a later step sees the frame only when nothing before it needed
 * it. The order is end of run, dialogs, cut scene, pick-up, then choosing a target and fighting or
 * walking to it. The target comes from goal() on ordinary levels and from WavePlay on wave levels;
 * both leave the enemy in foe_ for the fighter. Input goes out through pressIfShown and
 * walkTowards, and finish() stores the result once and asks the engine to quit.
 */
#include "game/bot/PlaytestBot.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/missions/DropPerson.h"
#include "game/missions/PickUpHandler.h"
#include "game/missions/RobotBattleHandler.h"
#include "game/state/GameConstants.h"
#include "kits/hero/HeroController.h"
#include "kits/joystick/VirtualJoystick.h"

namespace {

constexpr const char* kHud = "/gpUiManager";
constexpr float kReach = 2.0f;  // metres from a way point that count as there

// Distance on the ground only. Crossings from the street graph carry y = 0 whatever height the
// robot stands at, so a distance with height in it could keep a way point from ever counting as
// reached.
float flat(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Gives null both for a missing object and for one that is hidden, so callers need a single test
// before they use it.
engine::GameObject* shown(const std::string& path) {
    auto* o = engine::find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

PlaytestBot::PlaytestBot(int level, StreetGraph streets, double timeLimit)
    : level_(level), streets_(std::move(streets)), timeLimit_(timeLimit) {
    // The fighter names buttons relative to the HUD: "SkipButton" would become
    // "/gpUiManager/SkipButton". These lambdas hold `this`, so they are good only while this bot
    // object lives at the same address.
    hands_.press = [this](const std::string& button, const std::string& why) {
        return pressIfShown(std::string(kHud) + "/" + button, why);
    };
    // The robot is looked up afresh on each call, so no pointer to it is kept between frames; with
    // no active robot the call does nothing.
    hands_.steer = [this](engine::Vec3 toward) {
        if (auto* robot = shown("/character")) walkTowards(toward, robot);
    };
    hands_.say = [this](const std::string& what) { decide(what); };
}

PlaytestBot::~PlaytestBot() = default;

void PlaytestBot::decide(const std::string& what) {
    char t[32];
    std::snprintf(t, sizeof t, "%.1f", playTime_);
    engine::log("bot: [" + std::string(playing_ ? t : "cut scene") + "] " + what);
}

// The first result stands. Later calls return at once, and endFrame does the same, so the run
// cannot log a second outcome while the engine is still shutting down.
void PlaytestBot::finish(int result, const std::string& why) {
    if (result_) return;
    result_ = result;
    stopWalking();
    decide(why);
    engine::Engine::current().quit();
}

// Presses and releases within one call, so no button stays held into the next frame. True means
// the press was made; a hidden button, or one that is not interactable, gives false and logs
// nothing, which lets callers try again each frame.
bool PlaytestBot::pressIfShown(const std::string& path, const std::string& why) {
    auto* o = shown(path);
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    if (!b || !b->interactable) return false;
    decide(why);
    b->press(engine::Button::kScriptHolder);
    b->release(engine::Button::kScriptHolder, true);
    return true;
}

// Picks the target by priority: live enemy, open pick-up spot, drop-off zone, final spot. It also
// resets and refills foe_, which endFrame compares with the returned object to know whether to
// fight. Null means nothing is left or the level's record was not found.
engine::GameObject* PlaytestBot::goal(std::string& what) {
    auto* record = engine::find("/levelHandler/Level" + std::to_string(level_));
    if (!record) return nullptr;
    // Enemies first: they would follow the robot and beat it while it carries someone.
    foe_ = {};
    if (auto* robot = engine::find("/character")) {
        foe_ = fight_.nearest(record, robot->transform().position());
        if (foe_) {
            what = BotFight::describe(foe_);
            return foe_.body;
        }
    }
    for (auto& c : record->children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->name() == "PickUpSpot") {
            auto* h = c->getComponent<PickUpHandler>();
            // A spot whose handler has its once flag set has been used; without this test the
            // robot would keep returning to it. A spot with no handler is still walked to.
            if (h && h->once) continue;
            what = "the pick-up spot";
            return c.get();
        }
    }
    // A person in hand goes to the drop-off zone first, when the mission has one showing.
    for (auto& c : record->children())
        if (auto* h = c->getComponent<DropPerson>(); h && !h->once && c->activeInHierarchy()) {
            what = "the drop-off zone";
            return c.get();
        }
    for (auto& c : record->children())
        if (c->activeInHierarchy() && c->name() == "FinalSpot") {
            what = "the final spot";
            return c.get();
        }
    return nullptr;
}

// Counts hidden children too, so the number does not drop if a used spot is switched off. endFrame
// compares it with the presses made so far.
int PlaytestBot::pickUpSpotsDone() const {
    int done = 0;
    if (auto* record = engine::find("/levelHandler/Level" + std::to_string(level_)))
        for (auto& c : record->children())
            if (auto* h = c->getComponent<PickUpHandler>(); h && h->once) ++done;
    return done;
}

void PlaytestBot::stopWalking() {
    if (!walking_) return;
    walking_ = false;
    // Uses find rather than shown, so a stick that has been hidden since it was held is still
    // released.
    if (auto* o = engine::find(std::string(kHud) + "/MoveStick"))
        if (auto* j = o->getComponent<kits::VirtualJoystick>()) j->release();
}

void PlaytestBot::walkTowards(engine::Vec3 target, engine::GameObject* robot, float push) {
    auto* o = shown(std::string(kHud) + "/MoveStick");
    auto* stick = o ? o->getComponent<kits::VirtualJoystick>() : nullptr;
    if (!stick) return;
    engine::Vec3 d = target - robot->transform().position();
    d.y = 0;
    // Closer than 1 cm (the square of 0.01 is 1e-4) there is no direction worth steering by, so
    // the stick is let go.
    if (d.sqrLength() < 1e-4f) return stopWalking();
    d = d.normalized();
    // The stick steers in the frame the robot's controller reads it in: its camera's, or, with
    // none, the robot's own facing.
    auto* hero = robot->getComponent<kits::HeroController>();
    auto* view = hero && hero->cam.get() ? hero->cam.get() : &robot->transform();
    engine::Vec3 fwd = view->forward();
    fwd.y = 0;
    // A view pointing straight up or down has no direction on the ground; world forward stands in
    // so that normalizing does not divide by nearly zero.
    fwd = fwd.sqrLength() > 1e-6f ? fwd.normalized() : engine::Vec3::forward();
    engine::Vec3 right = engine::cross(engine::Vec3::up(), fwd);
    // Stick x is the share of the way to the view's right, y the share ahead. With the view facing
    // +x, right is -z, so a target towards +z gives (-1, 0): full left.
    stick->hold({engine::dot(d, right) * push, engine::dot(d, fwd) * push});
    walking_ = true;
}

void PlaytestBot::endFrame() {
    if (result_) return;
    if (engine::SceneManager::activeSceneName() != "GamePlay") return;
    if (!wavesChecked_) {
        // A level is played for its waves when its content holds a battle script (the extra
        // levels but the double rescue); the rest are won by their objective.
        wavesChecked_ = true;
        auto* record = engine::find("/levelHandler/Level" + std::to_string(level_));
        if (level_ > GameConstants::TotalLevels && record &&
            record->getComponentInChildren<RobotBattleHandler>(true))
            waves_ = std::make_unique<WavePlay>(*this);
    }
    const double dt = engine::Time::deltaTime();
    // The clock runs only after the objective has been accepted, so time spent in the cut scene
    // before it does not count against the limit.
    if (playing_) playTime_ += dt;
    if (playTime_ > timeLimit_) return finish(1, "out of time: giving up");

    const std::string hud = kHud;
    if (shown(hud + "/levelCompleteDialogue") || shown(hud + "/tutorialEndDialogue")) {
        char t[128];
        std::snprintf(t, sizeof t, "level %d complete after %.1f s of play, %.0f health left, %d pick-ups",
                      level_, playTime_, GameConstants::hitPointsLeft, pickUps_);
        return finish(0, t);
    }
    if (shown(hud + "/levelFailDialogue")) return finish(1, "level " + std::to_string(level_) + " failed");

    // Dialogs first: a dialog in the way takes the buttons behind it.
    if (auto* award = shown("/DailyAward")) {
        for (auto* b : award->getComponentsInChildren<engine::Button>())
            if (b->gameObject().activeInHierarchy() && b->interactable) {
                decide("the daily award is in the way: claiming it");
                b->press(engine::Button::kScriptHolder);
                b->release(engine::Button::kScriptHolder, true);
                return;
            }
    }
    if (pressIfShown(hud + "/objectiveDialogue/Panel/OkButton", "objective shown: accepting it")) {
        playing_ = true;
        return;
    }
    if (pressIfShown(hud + "/SkipButton", "skip offered: skipping the cut scene")) return;
    if (!playing_) return;
    // One press per pick-up lifts the person (a second would put them down again); the lift
    // takes its time before the robot may walk on.
    if (pickUpIn_ > 0) {
        pickUpIn_ -= dt;
        if (pickUpIn_ <= 0) decide("the person is in hand");
        return;
    }
    if (pickUps_ < pickUpSpotsDone() && shown(hud + "/PickUpButton")) {
        stopWalking();
        if (pressIfShown(hud + "/PickUpButton", "at the person: pressing PickUpButton")) {
            ++pickUps_;
            pickUpIn_ = kLiftTime;
        }
        // Returns even when the press failed: the robot stands still until the button accepts it,
        // rather than walking off without the person.
        return;
    }

    auto* robot = shown("/character");
    if (!robot) return stopWalking();
    std::string what;
    engine::GameObject* target = nullptr;
    if (waves_) {
        if (waves_->survived()) {
            char t[96];
            std::snprintf(t, sizeof t, "level %d complete after %.1f s of play: %d waves survived", level_,
                          playTime_, waves_->wavesSurvived());
            return finish(0, t);
        }
        target = waves_->step(dt, *robot, what);
        if (!target) {
            // WavePlay used the frame itself or is waiting. Forgetting the goal's name makes the
            // next walk plan a new way, since the robot may have flown elsewhere by then.
            goalName_.clear();
            return;
        }
        foe_ = {};
        foe_.body = target;
    } else {
        target = goal(what);
    }
    if (!target) {
        if (!goalName_.empty()) decide("nothing left to go to: waiting");
        goalName_.clear();
        return stopWalking();
    }
    engine::Vec3 at = target->transform().position();
    engine::Vec3 pos = robot->transform().position();
    const bool enemy = foe_.body == target;
    // The way is planned only when the goal's description changes; on other frames the walk
    // carries on along the stored points.
    if (what != goalName_) {
        goalName_ = what;
        way_ = streets_.route(pos, at);
        next_ = 0;
        char t[96];
        std::snprintf(t, sizeof t, " at (%.0f, %.0f): %zu way points, %.0f m as the crow flies", at.x, at.z,
                      way_.size(), flat(pos, at));
        decide("heading for " + what + t);
        stuckFor_ = 0;
    }
    // Returning here also skips the stuck test below, so standing still to punch is not taken for
    // being blocked.
    if (enemy && fight_.engage(foe_, *robot, dt, hands_)) return;
    if (enemy) way_.back() = at;  // enemies move: follow them
    while (next_ + 1 < way_.size() && flat(pos, way_[next_]) < kReach) ++next_;
    // Stuck against something (a lamp post, a bench): a sidestep to the right, then on again;
    // a second time in a row also plans the way afresh.
    if (flat(pos, lastPos_) < 0.3f * static_cast<float>(dt))
        stuckFor_ += dt;
    else
        stuckFor_ = 0;
    // Stuck means slower than 0.3 m/s since the last walking frame: at dt = 0.02 that is less than
    // 6 mm. The count runs on during a sidestep, so a robot still pinned after that second needs
    // only about half a second more to trigger the next one.
    lastPos_ = pos;
    if (sidestepFor_ > 0) {
        sidestepFor_ -= dt;
        engine::Vec3 toward = (way_.empty() ? at : way_[next_]) - pos;
        engine::Vec3 side = engine::cross(engine::Vec3::up(), toward);
        // Three parts right to one part ahead, which on level ground is about 72 degrees off the
        // way: enough to clear the obstacle while still gaining a little.
        return walkTowards(pos + side.normalized() * 3.0f + toward.normalized(), robot);
    }
    if (stuckFor_ > 1.5) {
        decide("stuck at (" + std::to_string(static_cast<int>(pos.x)) + ", " +
               std::to_string(static_cast<int>(pos.z)) + "): stepping aside");
        if (++stuckTimes_ % 2 == 0) {
            way_ = streets_.route(pos, at);
            next_ = 0;
        }
        sidestepFor_ = 1.0;
        stuckFor_ = 0;
        return;
    }
    walkTowards(way_.empty() ? at : way_[next_], robot);
}
