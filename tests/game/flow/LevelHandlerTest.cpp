/*
 * Checks what the level set-up raises, and when, by running the real main scene on stepped game
 * time. Listeners write the set-up events into a list with their time since the load, and the
 * tests compare slices of that list with the times expected for each kind of level and for a
 * restart. The listeners have to be in place before the load, and the time origin is taken just
 * after it. Further tests cover the start event in analytics, the skip button's stored marker,
 * records with several kind flags and level numbers without a record.
 */
#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/core/Event.h"
#include "engine/core/Find.h"
#include "game/flow/LevelModel.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

// What the level set-up announced, with the game time of each announcement.
struct Heard {
    double at;
    std::string what;
};

class Timeline : public LevelFixture {
  protected:
    // note reads t0 when an event arrives, so an event raised during the load itself would be
    // timed against the previous case's origin. Each call adds a full set of subscriptions;
    // without subs.clear() before the next call, events would be recorded twice.
    void listen() {
        auto note = [this](std::string what) {
            heard.push_back({engine::Time::time() - t0, std::move(what)});
        };
        subs.add(LevelHandler::SetLevelType, [note](int t) { note("type " + std::to_string(t)); });
        subs.add(LevelHandler::SetPickUpPosition, [note](engine::Transform* p) {
            note(std::string("pickup ") + (p ? p->gameObject().name() : "none"));
        });
        subs.add(LevelHandler::SetEnemiesToKill, [note](int n) { note("enemies " + std::to_string(n)); });
        subs.add(LevelHandler::ShowWeaponary, [note] { note("weapons"); });
        subs.add(LevelHandler::SetStartPosition, [note](engine::Transform* p) {
            note(std::string("start ") + (p ? p->gameObject().name() : "none"));
        });
    }
    // Raised at t or within the frames its waits may add (one 10 ms frame each).
    std::string at(double t) const {
        std::string out;
        // The windows must not overlap: the one for 0.2 s takes entries up to 0.235 s, well short
        // of the 0.3 s slot. Two events at 1.01 s and 1.02 s come out joined in the order raised,
        // as "type 1, enemies 5".
        for (auto& e : heard)
            if (e.at > t - 1e-6 && e.at < t + 0.035) out += (out.empty() ? "" : ", ") + e.what;
        return out;
    }
    std::vector<Heard> heard;
    engine::Subscriptions subs;
    double t0 = 0;
};

struct TimelineCase {
    const char* name;
    int level;
    bool retry;
    // What is raised at 0.2 s, 0.3 s, 1 s, 5.1 s and 5.2 s of game time after the scene loads.
    const char *at02, *at03, *at1, *at51, *at52;
};

TEST_F(Timeline, WhatIsRaisedWhenByLevelKindAndRestart) {
    // A restart brings the weapons forward from 5.1 s to 0.2 s and the start position from 5.2 s
    // to 0.3 s, yet the level type stays at 1 s.
    const TimelineCase cases[] = {
        {"shooting story level", 2, false, "", "", "type 1, enemies 5", "weapons", "start StartPoint"},
        {"rescue story level", 1, false, "", "", "type 2, pickup PickPoint", "", "start StartPoint"},
        {"dual story level", 9, false, "", "", "type 3, pickup PickPoint, enemies 3", "weapons",
         "start StartPoint"},
        {"restart", 2, true, "weapons", "start StartPoint", "type 1, enemies 5", "", ""},
        {"extra level", 12, false, "", "", "type 1", "weapons", "start StartPoint"},
        {"tutorial", 0, false, "", "", "", "", "start StartPoint"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Set before the load, as the level start reads it and puts it back to false.
        LevelHandler::retryClicked = c.retry;
        listen();
        enter(c.level);
        t0 = engine::Time::time();
        play(5.3);
        subs.clear();
        std::string all;
        for (auto& e : heard) all += std::to_string(e.at) + " " + e.what + "; ";
        SCOPED_TRACE(all);
        EXPECT_EQ(at(0.2), c.at02);
        EXPECT_EQ(at(0.3), c.at03);
        EXPECT_EQ(at(1.0), c.at1);
        EXPECT_EQ(at(5.1), c.at51);
        EXPECT_EQ(at(5.2), c.at52);
        EXPECT_FALSE(LevelHandler::retryClicked) << "a restart shortens one start only";
        EXPECT_TRUE(active("/levelHandler/Level" + std::to_string(c.level))) << "the level's content runs";
        auto* robot = h.find("/character");
        auto* start = h.find("/levelHandler/Level" + std::to_string(c.level) + "/StartPoint");
        EXPECT_LT(engine::distance(robot->transform().position(), start->transform().position()), 0.01f);
    }
}

TEST_F(Timeline, OnlyExtraLevelsLogTheirStartHere) {
    for (int level : {10, 11, 17}) {
        AnalyticsRecord::events.clear();
        enter(level);
        std::string started = "Progression_Normal:Level_(" + std::to_string(level) + "):Level_(" +
                              std::to_string(level) + ")_Started";
        EXPECT_EQ(AnalyticsRecord::count(started), level > 10 ? 1 : 0) << level;
    }
}

TEST_F(Timeline, TheSkipButtonShowsFromTheSecondStartOfALevelOn) {
    // The store is kept between the starts: the first writes 1stTimeL4 and shows no button, the
    // second and third find the marker and show it.
    for (int start = 1; start <= 3; ++start) {
        enter(4);
        play(5.25);
        EXPECT_EQ(active("/gpUiManager/SkipButton"), start > 1) << "start " << start;
        EXPECT_EQ(engine::Store::get().getInt("1stTimeL4", 0), 1);
    }
    enter(5);
    play(5.25);
    EXPECT_FALSE(active("/gpUiManager/SkipButton")) << "the marker is per level";
}

// A record with several kind flags announces each, in the fixed order; the last one wins.
TEST_F(Timeline, EveryKindFlagOfARecordIsAnnounced) {
    struct Flags {
        bool shooting, rescue, dual;
        std::vector<int> types;
        bool enemies, pickup;
    };
    const Flags cases[] = {
        {true, false, true, {1, 3}, true, true},
        {true, true, false, {1, 2}, false, true},
        {false, false, false, {}, false, false},
    };
    for (auto& c : cases) {
        std::vector<int> types;
        int enemies = 0, pickups = 0;
        engine::Subscriptions s;
        s.add(LevelHandler::SetLevelType, [&](int t) { types.push_back(t); });
        s.add(LevelHandler::SetEnemiesToKill, [&](int) { ++enemies; });
        s.add(LevelHandler::SetPickUpPosition, [&](engine::Transform*) { ++pickups; });
        auto* root = engine::GameObject::create("levels");
        // Kept inactive while it is built, so that the handler starts only once the records and
        // currentLevel are in place.
        root->setActive(false);
        auto* lh = root->addComponent<LevelHandler>();
        for (int n = 0; n < 4; ++n) {
            auto* rec = engine::GameObject::create("Level" + std::to_string(n), &root->transform());
            rec->setActive(false);
            auto* m = rec->addComponent<LevelModel>();
            m->isShootingLevel = c.shooting;
            m->isRescueLevel = c.rescue;
            m->isDualLevel = c.dual;
            m->criminalCount = 2;
        }
        // Picks the record named Level3, the fourth child, which the levelModel check below
        // expects.
        GameConstants::currentLevel = 3;
        root->setActive(true);
        // Just past the 1 s slot in which type, enemies and pick-up are announced.
        play(1.05);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(enemies > 0, c.enemies);
        EXPECT_EQ(pickups > 0, c.pickup);
        EXPECT_EQ(lh->levelModel.get(), root->children()[3]->getComponent<LevelModel>());
        engine::Destroy(root);
        h.step();
    }
}

TEST_F(Timeline, ALevelWithoutARecordIsLoggedAndNotSetUp) {
    int raised = 0;
    engine::Subscriptions s;
    s.add(LevelHandler::SetLevelType, [&](int) { ++raised; });
    s.add(LevelHandler::SetStartPosition, [&](engine::Transform*) { ++raised; });
    // 18 comes right after 17, which the analytics test still starts; 40 and -1 are far outside.
    for (int level : {18, 40, -1}) {
        // Cleared so that a message from the previous level cannot satisfy the check.
        engine::Log::clear();
        enter(level);
        play(5.5);
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(engine::Log::contains("no record for level " + std::to_string(level))) << level;
    }
}

}  // namespace
