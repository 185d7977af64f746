// The robot's rockets, miniguns and blows against a real gunman of the level content, in the real
// main scene: each of them must hurt him.

#include <cmath>
#include <string>

#include "engine/core/Destroy.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Prefabs.h"
#include "engine/physics/Physics.h"
#include "game/robot/LauncherMechanics_Handler.h"
#include "game/robot/MiniGun_FireScript_Handler.h"
#include "game/robot/animController.h"
#include "kits/firstperson/CharacterDamage.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

using engine::Vec3;

class RobotOnShooters : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::addPhysics(h.engine());
        enter(2);
        play(5.3);
        takeControls();
        // The street's traffic would cross the lines of fire at random.
        if (auto* traffic = h.find("Traffic")) traffic->setActive(false);
        play(0.5);
    }
    void TearDown() override {
        engine::Prefabs::clear();
        LevelFixture::TearDown();
    }
    engine::GameObject& robot() { return *h.find("/character"); }
    // Level ground straight ahead of the robot, as the player's camera looks.
    Vec3 ahead(float metres) {
        Vec3 f = h.find("/mainCam")->transform().forward();
        f.y = 0;
        Vec3 at = robot().transform().position() + f.normalized() * metres;
        at.y = robot().transform().position().y;
        return at;
    }
    // A gunman of the levels' content, facing the robot.
    kits::CharacterDamage* gunman(Vec3 at) {
        auto* prefab = engine::Prefabs::get("ShooterCriminal");
        EXPECT_TRUE(prefab);
        if (!prefab) return nullptr;
        Vec3 back = robot().transform().position() - at;
        float yaw = std::atan2(back.x, back.z) * 57.2957795f;
        auto* o = engine::Instantiate(*prefab, at, engine::Quat::euler({0, yaw, 0}));
        o->setActive(true);
        return o->getComponent<kits::CharacterDamage>();
    }
    void remove(kits::CharacterDamage* d) {
        if (d) engine::Destroy(&d->gameObject());
        play(0.05);
    }
    std::string where(const char* what, float metres) {
        return std::string(what) + " at " + std::to_string(metres);
    }
};

TEST_F(RobotOnShooters, ARocketAtAGunmanAheadHitsHim) {
    auto* launcher = h.component<LauncherMechanics_Handler>("/character/LauncherMount/Launcher");
    ASSERT_TRUE(launcher);
    GpUiManager::fireCheckBool = true;
    // Headless, the bones keep no pose and the launcher sits at the robot's feet; in play it
    // rides the right shoulder, 3 to 4 m up. The shot must come down through a man from either.
    auto& mount = h.find("/character/LauncherMount")->transform();
    for (float lift : {0.0f, 3.0f, 4.0f})
        for (float metres : {10.0f, 21.0f, 28.0f}) {
            mount.setPosition(robot().transform().position() + Vec3{0, lift, 0});
            auto* man = gunman(ahead(metres));
            ASSERT_TRUE(man);
            launcher->rocketLauncher_Clicked();
            play(3.5);
            // A rocket does 200 to a man of 100.
            EXPECT_TRUE(man->dead()) << where("gunman", metres) << ", launched " << lift
                                     << " m up: " << man->hitPoints << " left";
            remove(man);
        }
}

TEST_F(RobotOnShooters, TheMinigunsLockOnToAGunmanAheadAndWearHimDown) {
    auto guns = robot().getComponentsInChildren<MiniGun_FireScript_Handler>();
    ASSERT_EQ(guns.size(), 2u);
    for (float metres : {12.0f, 20.0f, 30.0f}) {
        auto* man = gunman(ahead(metres));
        ASSERT_TRUE(man);
        // Locked after half a second, then worn down at 3 to 7 a frame by each gun.
        play(0.52);
        for (auto* g : guns) EXPECT_TRUE(g->locked()) << where(g->gameObject().name().c_str(), metres);
        play(0.1);
        EXPECT_TRUE(man->dead()) << where("gunman", metres) << ": " << man->hitPoints << " left";
        remove(man);
    }
}

TEST_F(RobotOnShooters, APunchOrKickHurtsAGunmanWithinReach) {
    auto* combo = robot().getComponent<animController>();
    ASSERT_TRUE(combo);
    for (const char* blow : {"simplepunch", "Attack2"}) {
        // Headless, the limbs stay in their rest pose: the man stands where the right fist is.
        Vec3 fist = h.find("/character/FistMount.R/Fist.R")->transform().position();
        auto* man = gunman({fist.x, robot().transform().position().y, fist.z + 0.3f});
        ASSERT_TRUE(man);
        combo->PunchAnim(blow);
        play(1.0);
        // One blow of 15, however many limbs touch him, is the least it must do.
        EXPECT_LE(man->hitPoints, 85) << blow;
        remove(man);
    }
}

}  // namespace
