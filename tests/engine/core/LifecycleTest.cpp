#include <gtest/gtest.h>

#include "engine/core/Describe.h"
#include "tests/support/Harness.h"

namespace {
std::vector<std::string> calls;
struct Probe : engine::Behaviour {
    std::string label;
    void awake() override { calls.push_back(label + ".awake"); }
    void onEnable() override { calls.push_back(label + ".onEnable"); }
    void start() override { calls.push_back(label + ".start"); }
    void update() override { calls.push_back(label + ".update"); }
    void onDisable() override { calls.push_back(label + ".onDisable"); }
    void onDestroy() override { calls.push_back(label + ".onDestroy"); }
};
}  // namespace

TEST(Smoke, Lifecycle) {
    testing_support::Harness h;
    auto* a = engine::GameObject::create("A");
    auto* p = a->addComponent<Probe>();
    p->label = "a";
    h.step(2);
    for (auto& c : calls) printf("%s\n", c.c_str());
}
