// One whole frame with every engine system installed, journalled: the order the frame's
// documentation (Engine::frame, FrameOrder) promises is the order things happen in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/PoseListener.h"
#include "engine/audio/Audio.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Harness.h"

namespace {

std::vector<std::string> journal;

// Stands at a system's place in the frame and notes when the engine gets there. Each is
// installed right after the real system of its place, so it runs straight after that system.
template <engine::FrameOrder Place>
struct Witness : engine::System {
    explicit Witness(std::string what) : what(std::move(what)) {}
    std::string what;
    engine::FrameOrder order() const override { return Place; }
    void beginFrame() override { note("beginFrame"); }
    void fixedStep(float) override { note("fixedStep"); }
    void lateFrame() override { note("lateFrame"); }
    void render() override { note("render"); }
    void note(const char* point) {
        // Each witness speaks only at the point its system works at.
        static const std::vector<std::pair<engine::FrameOrder, std::string>> kPoint = {
            {engine::FrameOrder::Input, "beginFrame"},
            {engine::FrameOrder::Ui, "beginFrame"},
            {engine::FrameOrder::Physics, "fixedStep"},
            {engine::FrameOrder::Audio, "lateFrame"},
            {engine::FrameOrder::Render, "render"}};
        for (auto& [p, name] : kPoint)
            if (p == Place && name == point) journal.push_back(what);
    }
};

struct Actor : engine::Behaviour, engine::PoseListener {
    void start() override { engine::AnimSystem::add(static_cast<engine::PoseListener*>(this)); }
    void onDisable() override { engine::AnimSystem::remove(static_cast<engine::PoseListener*>(this)); }
    void fixedUpdate() override { journal.push_back("fixedUpdate"); }
    void onTriggerStay(engine::Collider&) override { journal.push_back("trigger"); }
    void update() override {
        journal.push_back("update");
        startRoutine(step());
    }
    void lateUpdate() override {
        journal.push_back("lateUpdate");
        if (doomed) engine::Destroy(&gameObject());
    }
    void posed() override { journal.push_back("animation"); }
    void onDestroy() override { journal.push_back("destroy"); }
    engine::Routine step() {
        co_await engine::wait(0);
        journal.push_back("routine");
    }
    bool doomed = false;
};

}  // namespace

TEST(Frame, OneFrameRunsInTheDocumentedOrder) {
    testing_support::Harness h;
    auto& e = h.engine();
    engine::installInput(e, false);
    e.addSystem<Witness<engine::FrameOrder::Input>>("input");
    engine::installUi(e);
    e.addSystem<Witness<engine::FrameOrder::Ui>>("ui");
    e.addSystem<Witness<engine::FrameOrder::Physics>>("physics");
    engine::addPhysics(e);
    engine::installAnim(e);
    engine::installAudio(e, false);
    e.addSystem<Witness<engine::FrameOrder::Audio>>("audio");
    e.addSystem<engine::RenderSystem>();
    e.addSystem<Witness<engine::FrameOrder::Render>>("render");

    auto* zone = engine::GameObject::create("Zone");
    zone->addComponent<engine::BoxCollider>()->setIsTrigger(true);
    auto* actor = engine::GameObject::create("Actor");
    actor->addComponent<engine::BoxCollider>();
    actor->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    auto* a = actor->addComponent<Actor>();
    double oneStep = engine::Time::fixedDeltaTime();
    h.step(2, oneStep);  // started, inside the zone
    a->doomed = true;
    journal.clear();
    h.step(1, oneStep);

    // The witness at the physics place runs before the world it stands with: the world's
    // simulation reports its triggers inside the same step.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"input", "ui", "fixedUpdate", "physics", "trigger", "update",
                                        "routine", "lateUpdate", "animation", "audio", "render", "destroy"}));
}
