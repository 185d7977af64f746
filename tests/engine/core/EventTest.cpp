#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

struct Listener;

// The owner: only it can raise its events.
struct Publisher {
    using Changed = engine::Event<Publisher, int>;
    static inline Changed OnChanged;
    static void fire(int v) { OnChanged.raise(v); }
};

std::vector<std::string> heard;

struct Listener {
    explicit Listener(std::string n) : name(std::move(n)) {}
    std::string name;
    engine::Subscriptions subs;
    void onChanged(int v) { heard.push_back(name + ":" + std::to_string(v)); }
    void enable() { subs.add(Publisher::OnChanged, this, &Listener::onChanged); }
    void disable() { subs.clear(); }
};

class Events : public ::testing::Test {
  protected:
    void SetUp() override { heard.clear(); }
};

TEST_F(Events, RaiseWithNoSubscriberDoesNothing) {
    EXPECT_TRUE(Publisher::OnChanged.empty());
    Publisher::fire(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Events, SubscribersRunInSubscriptionOrder) {
    Listener a{"a"}, b{"b"}, c{"c"};
    b.enable();
    a.enable();
    c.enable();
    Publisher::fire(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"b:3", "a:3", "c:3"}));
}

TEST_F(Events, RemoveTakesTheMatchingObjectAndOperationOnly) {
    Listener a{"a"}, b{"b"};
    Publisher::OnChanged.add(&a, &Listener::onChanged);
    Publisher::OnChanged.add(&b, &Listener::onChanged);
    Publisher::OnChanged.remove(&a, &Listener::onChanged);
    Publisher::fire(1);
    EXPECT_EQ(heard, std::vector<std::string>{"b:1"});
    Publisher::OnChanged.remove(&b, &Listener::onChanged);
    Publisher::OnChanged.remove(&b, &Listener::onChanged);  // a second remove is harmless
    EXPECT_TRUE(Publisher::OnChanged.empty());
}

TEST_F(Events, SubscriptionsClearOnDestruction) {
    {
        Listener gone{"gone"};
        gone.enable();
        EXPECT_EQ(Publisher::OnChanged.size(), 1u);
    }
    EXPECT_TRUE(Publisher::OnChanged.empty());
    Publisher::fire(9);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Events, ChangingTheListDuringARaiseIsSafe) {
    // During a raise the list is the one the raise began with: a callback that removes itself or
    // a later subscriber, or adds a new one, changes what the next raise sees.
    Listener late{"late"};
    engine::Subscriptions subs;
    std::vector<engine::Subscriptions*> toClear;
    subs.add(Publisher::OnChanged, [&](int v) {
        heard.push_back("first:" + std::to_string(v));
        if (v == 1) {
            late.enable();  // added during the raise
            subs.clear();   // removes itself during the raise
        }
    });
    Listener other{"other"};
    other.enable();
    Publisher::fire(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1", "other:1"}));
    heard.clear();
    Publisher::fire(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"other:2", "late:2"}));
    other.disable();
    late.disable();
    EXPECT_TRUE(Publisher::OnChanged.empty());
}

}  // namespace
