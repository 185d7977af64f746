#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SystemList.h"

namespace {

struct Item {
    std::string name;
};

std::vector<std::string> walk(engine::SystemList<Item>& list) {
    std::vector<std::string> seen;
    list.each([&](Item* i) { seen.push_back(i->name); });
    return seen;
}

}  // namespace

// A callback that removes or adds members while the list is walked: the walk neither skips nor
// repeats anyone, a removed member is not visited, a new one waits for the next walk.
TEST(SystemList, ChangesDuringAWalkAreSafeAndKeepTheJoiningOrder) {
    Item a{"a"}, b{"b"}, c{"c"}, d{"d"};
    engine::SystemList<Item> list;
    list.add(&a);
    list.add(&b);
    list.add(&b);  // joining twice is joining once
    list.add(&c);
    std::vector<std::string> seen;
    list.each([&](Item* i) {
        seen.push_back(i->name);
        if (i == &a) {
            list.remove(&a);  // itself
            list.remove(&b);  // one not visited yet
            list.add(&d);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"c", "d"}));
    list.add(&a);
    EXPECT_EQ(list.first(), &c);
    EXPECT_EQ(walk(list), (std::vector<std::string>{"c", "d", "a"}));

    // Nested walks: the blanks are swept only when the outer walk ends.
    seen.clear();
    list.each([&](Item* i) {
        if (i == &c)
            list.each([&](Item* j) {
                if (j == &d) list.remove(&d);
            });
        seen.push_back(i->name);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(list.snapshot(), (std::vector<Item*>{&c, &a}));
}
