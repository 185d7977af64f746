#pragma once
// A headless engine with physics, steps of exactly one physics step each, and helpers that build
// the few shapes the physics tests need.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Harness.h"

namespace physicstest {

// Runs of the same line collapse to "line xN", so expectations stay readable.
inline std::vector<std::string> collapse(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    int run = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ++run;
        if (i + 1 < lines.size() && lines[i + 1] == lines[i]) continue;
        out.push_back(run > 1 ? lines[i] + " x" + std::to_string(run) : lines[i]);
        run = 0;
    }
    return out;
}

// Writes what its object hears as "enter Tag", "stay Tag", "exit Tag", "hit Tag", into its own
// list or, to outlive its object, into `sink`.
class Recorder : public engine::Behaviour {
  public:
    std::vector<std::string> heard;
    std::vector<std::string>* sink = &heard;
    std::vector<engine::Collision> hits;
    void onTriggerEnter(engine::Collider& c) override { sink->push_back("enter " + c.gameObject().tag()); }
    void onTriggerStay(engine::Collider& c) override { sink->push_back("stay " + c.gameObject().tag()); }
    void onTriggerExit(engine::Collider& c) override { sink->push_back("exit " + c.gameObject().tag()); }
    void onCollisionEnter(const engine::Collision& c) override {
        sink->push_back("hit " + c.gameObject->tag());
        hits.push_back(c);
    }
    std::vector<std::string> take() { return collapse(std::exchange(heard, {})); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() : world(engine::addPhysics(h.engine())) { engine::Time::setFixedDeltaTime(kStep); }

    static constexpr float kStep = 0.02f;

    // One frame that holds exactly one physics step.
    void step(int steps = 1) { h.step(steps, engine::Time::fixedDeltaTime() / engine::Time::timeScale()); }

    engine::GameObject* object(const std::string& name, engine::Vec3 at, const std::string& tag = "Untagged",
                               int layer = 0, engine::GameObject* parent = nullptr) {
        auto* o = engine::GameObject::create(name, parent ? &parent->transform() : nullptr);
        o->setTag(tag);
        o->setLayer(layer);
        if (parent)
            o->transform().setLocalPosition(at);
        else
            o->transform().setPosition(at);
        return o;
    }
    engine::BoxCollider* box(engine::GameObject* o, engine::Vec3 size, bool trigger = false) {
        auto* b = o->addComponent<engine::BoxCollider>();
        b->setSize(size);
        b->setIsTrigger(trigger);
        return b;
    }
    engine::Rigidbody* body(engine::GameObject* o, bool kinematic = false, bool gravity = true) {
        auto* rb = o->addComponent<engine::Rigidbody>();
        rb->setIsKinematic(kinematic);
        rb->setUseGravity(gravity);
        return rb;
    }
    // A 1 m ball with a body, falling unless told otherwise.
    engine::Rigidbody* ball(const std::string& name, engine::Vec3 at, const std::string& tag = "Untagged",
                            int layer = 0) {
        auto* o = object(name, at, tag, layer);
        o->addComponent<engine::SphereCollider>();
        return body(o);
    }
    engine::GameObject* ground(int layer = 0) {
        auto* g = object("Ground", {0, -0.5f, 0}, "Ground", layer);
        box(g, {40, 1, 40});
        return g;
    }

    testing_support::Harness h;
    engine::PhysicsWorld& world;
};

}  // namespace physicstest
