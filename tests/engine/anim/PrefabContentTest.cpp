/*
 * Loads the prefabs in the content folder and checks that they draw something, that the clips they
 * name exist, and that animated parts and mech joints are spelled as the character has them.
 * characterPrefabs() decides which prefabs a build covers, and each test walks that list. The
 * fixture registers component types before the first prefab is loaded. Only the first test creates
 * live objects and steps time; the other two inspect the prefab itself. Mech joints are looked up
 * in a fixed list, so these checks need no model file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BoneAttachment.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/anim/SkinnedModel.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/anim/AnimFixtures.h"
#ifdef SW_GAME_PREFABS
#include "tests/support/GameTestTypes.h"
#endif
#include "tests/engine/anim/MechJoints.h"

namespace {

namespace fs = std::filesystem;

// Compared as text with SkinnedModel::model, so a prefab must spell the path exactly like this to
// be checked as a mech.
constexpr const char* kMechModel = "assets/models/mech/mech.iqm";

// Prefabs made of the game's own components; the game's tests load them. tests/game/robot
// builds this file again with every game type known, for the characters among them.
const std::map<std::string, std::string> kGamePrefabs = {{"SoundManager", "tests/game/flow"},
                                                         {"PlayerRobot", "tests/game/robot"},
                                                         {"Rocket", "tests/game/robot"},
                                                         {"PlasticBomb", "tests/game/robot"},
                                                         {"Explosion", "tests/game/robot"},
                                                         {"ExplosionBomb", "tests/game/robot"},
                                                         {"SpentShell", "tests/game/robot"},
                                                         {"AimPoint", "tests/game/robot"},
                                                         {"LandingDust", "tests/game/robot"},
                                                         {"LevelHandler", "tests/game/flow"},
                                                         {"Hud", "tests/game/flow"},
                                                         {"City", "tests/game/city"},
                                                         {"MainMenu", "tests/game/frontend"},
                                                         {"LevelSelection", "tests/game/frontend"},
                                                         {"RobotSelection", "tests/game/frontend"},
                                                         {"HouseAds", "tests/game/frontend"},
                                                         {"Tutorial", "tests/game/frontend"},
                                                         {"EnemyCriminalMale", "tests/game/enemies"},
                                                         {"EnemyCriminalFemale", "tests/game/enemies"},
                                                         {"EnemyOfficerMale", "tests/game/enemies"},
                                                         {"EnemyOfficerFemale", "tests/game/enemies"},
                                                         {"EnemyCivilianMale", "tests/game/enemies"},
                                                         {"ShooterCriminal", "tests/game/enemies"},
                                                         {"ShooterOfficer", "tests/game/enemies"},
                                                         {"EnemyRobotFighter", "tests/game/enemies"},
                                                         {"FirstPersonPlayer", "tests/game/firstperson"}};

// Without SW_GAME_PREFABS the folder is scanned, so a new prefab is covered as soon as its file is
// there. One that uses the game's own components must be added to kGamePrefabs, whose keys are
// left out. With the macro defined the list is PlayerRobot alone, which the scan skips.
std::vector<std::string> characterPrefabs() {
#ifdef SW_GAME_PREFABS
    return {"PlayerRobot"};
#endif
    std::vector<std::string> out;
    const std::string suffix = ".prefab.json";
    for (auto& e : fs::directory_iterator(engine::Paths::content("prefabs"))) {
        std::string f = e.path().filename().string();
        if (!f.ends_with(suffix)) continue;
        // "Rocket.prefab.json" has 18 characters and the suffix 12, which leaves the 6 of
        // "Rocket", the form used as key above and by Prefabs::get.
        std::string name = f.substr(0, f.size() - suffix.size());
        if (!kGamePrefabs.count(name)) out.push_back(name);
    }
    return out;
}

// Searches depth first through children and their children. The object itself is not compared,
// which is why a track aimed at its owner uses "." instead.
bool hasDescendant(const engine::GameObject& o, const std::string& name) {
    for (auto& c : o.children())
        if (c->name() == name || hasDescendant(*c, name)) return true;
    return false;
}

class PrefabContent : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef SW_GAME_PREFABS
        registerMainSceneTypes();
#endif
        engine::registerAnimTypes();
        engine::registerAnimRenderTypes();
        engine::registerRenderTypes();
        engine::installAnim(h.engine());
        // Clip sets and controllers are cached outside the fixture, so without clearing them a
        // test could be handed what an earlier one loaded.
        engine::ClipSet::clearCache();
        engine::AnimatorController::clearCache();
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the prefabs go while the
        // harness still exists.
        engine::Prefabs::clear();
    }

    // A failed load is recorded without ending the test and gives null, so callers must check the
    // result; they skip that prefab and go on with the rest.
    engine::GameObject* prefab(const std::string& name) {
        engine::LoadError error;
        engine::GameObject* p = engine::Prefabs::get(name, &error);
        EXPECT_TRUE(p) << error.text();
        return p;
    }
    testing_support::Harness h;
};

// Built with or without the fetched art, every character comes to life and has something to
// draw: the posed model, or the stand-in its renderer names.
TEST_F(PrefabContent, EveryPrefabLoadsAndShowsItsCharacter) {
    auto names = characterPrefabs();
    // An empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (auto& name : names) {
        SCOPED_TRACE(name);
        engine::GameObject* p = prefab(name);
        if (!p) continue;
        engine::GameObject* o = engine::Instantiate(*p);
        ASSERT_TRUE(o);
        // A few frames let the components start up and set their meshes before the renderers are
        // examined.
        h.step(3);
        auto renderers = o->getComponentsInChildren<engine::MeshRenderer>();
        EXPECT_FALSE(renderers.empty());
        for (auto* r : renderers) {
            EXPECT_TRUE(r->meshData()) << r->gameObject().path() << " draws nothing";
            EXPECT_FALSE(r->sharedMaterials().empty()) << r->gameObject().path();
        }
        // The character is removed and a frame is run before the next one is made, so they do not
        // pile up in the scene.
        engine::Destroy(o);
        h.step(1);
    }
}

// Every clip a prefab plays by default or through its controller is in the clip set it names,
// and every part or joint those sets animate is on the character.
TEST_F(PrefabContent, EveryClipAPrefabPlaysIsInItsSetAndFindsItsParts) {
    for (auto& name : characterPrefabs()) {
        SCOPED_TRACE(name);
        engine::GameObject* p = prefab(name);
        if (!p) continue;
        // A track's target is accepted if it is the owner itself, a descendant by name or, for a
        // mech, a known joint. The last way is needed because joints come from the model and need
        // not be objects in the prefab. Misses are recorded one by one, so a single run lists them
        // all.
        auto checkParts = [&](engine::GameObject& owner, const engine::ClipSet& set) {
            auto* skinned = owner.getComponent<engine::SkinnedModel>();
            bool mech = skinned && skinned->model == kMechModel;
            for (auto& [clipName, clip] : set.clips)
                for (auto& t : clip->tracks) {
                    bool found = t.target == "." || hasDescendant(owner, t.target) ||
                                 (mech && animtest::kMechJoints.count(t.target));
                    EXPECT_TRUE(found) << owner.name() << ": clip \"" << clipName << "\" of " << set.name
                                       << " turns \"" << t.target << "\", which it lacks";
                }
        };
        for (auto* a : p->getComponentsInChildren<engine::Animation>(true)) {
            auto set = engine::ClipSet::find(a->clipSet);
            // Unlike a failed prefab load, a missing clip set ends the whole test, since the lines
            // below use the pointer.
            ASSERT_TRUE(set) << a->gameObject().name() << ": clip set \"" << a->clipSet << "\"";
            // An empty name means the component has no default clip, so there is nothing to look
            // up.
            if (!a->clip.empty()) {
                EXPECT_TRUE(set->clip(a->clip)) << a->gameObject().name() << " plays " << a->clip;
            }
            checkParts(a->gameObject(), *set);
        }
        for (auto* a : p->getComponentsInChildren<engine::Animator>(true)) {
            auto set = engine::ClipSet::find(a->clipSet);
            auto ctrl = engine::AnimatorController::find(a->controller);
            ASSERT_TRUE(set) << a->clipSet;
            ASSERT_TRUE(ctrl) << a->controller;
            // A state can hold several motions, and each one's clip must be in the set, even if
            // the state is seldom entered.
            for (auto& s : ctrl->states)
                for (auto& m : s.motions)
                    EXPECT_TRUE(set->clip(m.clip))
                        << a->controller << " " << s.fullPath << " plays " << m.clip;
            checkParts(a->gameObject(), *set);
        }
    }
}

// Mounts and reaches are checked against the mech's joint names, so a typo shows without the art.
TEST_F(PrefabContent, RobotMountsAndReachesNameJointsOfTheMech) {
    // Counts the mech models found, so that the test fails if the path no longer matches a prefab
    // and the checks inside are skipped.
    int robots = 0;
    for (auto& name : characterPrefabs()) {
        SCOPED_TRACE(name);
        engine::GameObject* p = prefab(name);
        if (!p) continue;
        for (auto* m : p->getComponentsInChildren<engine::SkinnedModel>(true)) {
            if (m->model != kMechModel) continue;
            ++robots;
            for (auto& entry : m->ik) {
                std::stringstream ss(entry);
                std::string joint;
                int parts = 0;
                // Splits an entry such as "upper,lower,end,goal" at the commas and looks up each
                // name. Spaces are not trimmed, so a blank after a comma becomes part of the name
                // and the lookup misses. The count of four then catches an entry with a joint too
                // few or too many.
                while (std::getline(ss, joint, ',')) {
                    ++parts;
                    EXPECT_TRUE(animtest::kMechJoints.count(joint)) << entry << ": " << joint;
                }
                EXPECT_EQ(parts, 4) << entry;
            }
            for (auto* b : m->gameObject().getComponentsInChildren<engine::BoneAttachment>(true))
                EXPECT_TRUE(animtest::kMechJoints.count(b->bone))
                    << b->gameObject().name() << ": " << b->bone;
        }
    }
    // The enemy's robot here, the player's in the game's build of these checks.
    EXPECT_GE(robots, 1);
}

}  // namespace
