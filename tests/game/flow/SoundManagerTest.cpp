// The sound manager's rules, played on the null audio device with clips made in code.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Describe.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "game/flow/SoundManager.h"
#include "tests/support/Harness.h"

namespace {

using Member = SoundManager::Source SoundManager::*;
// Ties a source's name to the manager's member that holds it. The name serves twice: make() gives
// it to the child object, and the sound-list test looks for it in the list.
struct Named {
    const char* name;
    Member member;
};

// The sources that make() fills and that the sound list must cover. One left out here stays unset
// in a manager built by make(), and its missing sound would go unnoticed.
const Named kSources[] = {
    {"gp", &SoundManager::gp},
    {"mm", &SoundManager::mm},
    {"ss", &SoundManager::ss},
    {"rocketFireSound", &SoundManager::rocketFireSound},
    {"miniGunFireSound", &SoundManager::miniGunFireSound},
    {"blastSound", &SoundManager::blastSound},
    {"enemyDieSound", &SoundManager::enemyDieSound},
    {"buttonClickSound", &SoundManager::buttonClickSound},
    {"robotDeath", &SoundManager::robotDeath},
    {"cutScene1", &SoundManager::cutScene1},
    {"cutScene2", &SoundManager::cutScene2},
    {"cutScene3", &SoundManager::cutScene3},
    {"cutScene4", &SoundManager::cutScene4},
    {"cutScene6", &SoundManager::cutScene6},
    {"cutScene7", &SoundManager::cutScene7},
    {"cutScene8", &SoundManager::cutScene8},
    {"cutScene9", &SoundManager::cutScene9},
    {"ignitionFailure", &SoundManager::ignitionFailure},
    {"carEngine", &SoundManager::carEngine},
    {"carCrash", &SoundManager::carCrash},
    {"dialogueBox", &SoundManager::dialogueBox},
    {"levelComplete", &SoundManager::levelComplete},
    {"levelFail", &SoundManager::levelFail},
    {"ouch", &SoundManager::ouch},
    {"coinSound", &SoundManager::coinSound},
    {"stampSound", &SoundManager::stampSound},
    {"warningBeep", &SoundManager::warningBeep},
    {"robotOff", &SoundManager::robotOff},
    {"spark", &SoundManager::spark},
    {"attack", &SoundManager::attack},
    {"hit", &SoundManager::hit},
    {"death", &SoundManager::death},
    {"claimReward", &SoundManager::claimReward},
    {"scrollSound", &SoundManager::scrollSound},
    {"robotHit", &SoundManager::robotHit},
    {"painLittle", &SoundManager::painLittle},
    {"painBig", &SoundManager::painBig},
    {"painDrown", &SoundManager::painDrown},
    {"die", &SoundManager::die},
    {"dieDrown", &SoundManager::dieDrown},
    {"enterBulletTimeFx", &SoundManager::enterBulletTimeFx},
    {"exitBulletTimeFx", &SoundManager::exitBulletTimeFx},
    {"hitMarker", &SoundManager::hitMarker},
    {"sightsUpSnd", &SoundManager::sightsUpSnd},
    {"sightsDownSnd", &SoundManager::sightsDownSnd},
    {"girldeath", &SoundManager::girldeath},
};

// One frame. Ten frames are 0.167 s and one is 0.017 s, which explains the limits below: a
// position over 0.1 or 0.15 means the sound ran on, one under 0.05 means it was started again.
constexpr double kDt = 1.0 / 60.0;

// Runs the manager in an engine whose audio goes to the null device, so a test can read both the
// state of a source and the samples put out. Volumes are read from the store as the manager is
// created, so a test that needs other stored values has to write them before make().
class SoundManagerTest : public ::testing::Test {
  protected:
    testing_support::Harness h;
    engine::AudioSystem* audio = nullptr;
    // Two seconds at half level: long enough that nothing ends during a test unless asked.
    std::shared_ptr<engine::AudioClip> clip =
        std::make_shared<engine::AudioClip>("steady", 1, 48000, std::vector<int16_t>(96000, 16384));

    void SetUp() override {
        engine::Store::closeGlobal();  // the store of this test's own data folder
        engine::registerAudioTypes();
        engine::registerType<SoundManager>("SoundManager");
        audio = &engine::installAudio(h.engine(), false);
        // lastLevel() reads the captured samples, so capture has to be on before the first step.
        audio->nullDevice()->setCapture(true);
    }
    void TearDown() override { engine::Store::closeGlobal(); }

    // Builds a manager with a child object and an AudioSource for each entry of kSources, all
    // sharing the one clip. With withSources false the members stay unset, for tests of the stored
    // volumes, the instance pointer and the operations that must cope with missing sources.
    SoundManager& make(bool withSources = true) {
        auto* root = engine::GameObject::create("SoundManager");
        auto* sm = root->addComponent<SoundManager>();
        if (withSources)
            for (auto& s : kSources) {
                auto* child = engine::GameObject::create(s.name, &root->transform());
                auto* src = child->addComponent<engine::AudioSource>();
                src->setClip(clip);
                sm->*(s.member) = SoundManager::Source(src);
            }
        return *sm;
    }
    // Dereferences the member, so it may only be used on a manager built with sources.
    static engine::AudioSource& src(SoundManager& sm, Member m) { return *(sm.*m).get(); }
    // The next-to-last captured sample, or 0 when nothing has been captured. Since the clip holds
    // one constant value, a sample from whatever moment it plays gives its level.
    float lastLevel() const {
        auto& c = audio->nullDevice()->captured();
        return c.empty() ? 0.0f : c[c.size() - 2];
    }
};

TEST_F(SoundManagerTest, VolumesComeFromTheStoreWithTheirDefaults) {
    struct Case {
        bool stored;
        float music, fx;
    } cases[] = {{false, 0.4f, 0.8f}, {true, 0.15f, 0.55f}};
    for (auto c : cases) {
        // Both keys are removed first, so the row without stored values really meets the defaults
        // 0.4 and 0.8.
        engine::Store::get().deleteKey("musicValue");
        engine::Store::get().deleteKey("fxValue");
        if (c.stored) {
            engine::Store::get().setFloat("musicValue", c.music);
            engine::Store::get().setFloat("fxValue", c.fx);
        }
        auto& sm = make(false);
        EXPECT_FLOAT_EQ(sm.musicValue, c.music);
        EXPECT_FLOAT_EQ(sm.soundValue, c.fx);
        EXPECT_EQ(SoundManager::instance, &sm);
    }
}

TEST_F(SoundManagerTest, InstanceIsTheNewestAndClearedWhenItGoes) {
    auto& first = make(false);
    auto& second = make(false);
    EXPECT_EQ(SoundManager::instance, &second);
    // The older one goes first: its end must not clear a pointer that already names the newer one.
    engine::Destroy(&first.gameObject());
    h.step();
    EXPECT_EQ(SoundManager::instance, &second);
    engine::Destroy(&second.gameObject());
    h.step();
    EXPECT_EQ(SoundManager::instance, nullptr);
}

TEST_F(SoundManagerTest, MusicSliderMovesMainMenuMusicAtOnceAndGameplayMusicAtItsNextStart) {
    auto& sm = make();
    sm.SetMainMenuMusic(true);
    sm.SetGp(true);
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::mm).volume, 0.4f);
    // mm follows the slider while it plays; gp keeps 0.4 until SetGp(true) starts it again and
    // picks up 0.1.
    sm.musicValueChanged(0.1f);
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::mm).volume, 0.1f);
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::gp).volume, 0.4f);
    EXPECT_FLOAT_EQ(engine::Store::get().getFloat("musicValue", -1), 0.1f);
    sm.SetGp(false);
    sm.SetGp(true);
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::gp).volume, 0.1f);

    sm.soundValueChanged(0.3f);
    EXPECT_FLOAT_EQ(engine::Store::get().getFloat("fxValue", -1), 0.3f);
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::buttonClickSound).volume, 1.0f);  // until it next plays
    sm.PlayButtonClickSound();
    EXPECT_FLOAT_EQ(src(sm, &SoundManager::buttonClickSound).volume, 0.3f);
}

TEST_F(SoundManagerTest, MusicSwitchesPauseAndResumeWhereTheyStopped) {
    using Switch = void (SoundManager::*)(bool);
    struct Case {
        Switch op;
        Member source;
        bool music;  // switched on while playing: music carries on, a soundtrack starts again
    } cases[] = {{&SoundManager::SetMainMenuMusic, &SoundManager::mm, true},
                 {&SoundManager::SetSelectionScreenMusic, &SoundManager::ss, true},
                 {&SoundManager::SetGp, &SoundManager::gp, true},
                 {&SoundManager::SetCutScene1, &SoundManager::cutScene1, false},
                 {&SoundManager::SetCutScene9, &SoundManager::cutScene9, false}};
    auto& sm = make();
    // Each switch runs the same course: on for ten frames, off for eleven, on again and then on
    // once more while playing. The position must be unchanged when it resumes, and only the last
    // call tells music from a cut-scene soundtrack.
    for (auto c : cases) {
        auto& s = src(sm, c.source);
        (sm.*c.op)(true);
        h.step(10, kDt);
        EXPECT_TRUE(s.isPlaying());
        (sm.*c.op)(false);
        h.step(1, kDt);
        double at = s.time();
        EXPECT_GT(at, 0.1);
        h.step(10, kDt);
        EXPECT_FALSE(s.isPlaying());
        (sm.*c.op)(true);
        EXPECT_TRUE(s.isPlaying());
        // Compared before the next step, as a playing source would move on from the stored
        // position.
        EXPECT_DOUBLE_EQ(s.time(), at);
        (sm.*c.op)(true);
        h.step(1, kDt);
        if (c.music)
            EXPECT_GT(s.time(), at);
        else
            EXPECT_LT(s.time(), 0.05);
    }
}

TEST_F(SoundManagerTest, EffectSwitchesPlayFromTheStartAndPause) {
    using Switch = void (SoundManager::*)(bool);
    struct Case {
        Switch op;
        Member source;
    } cases[] = {{&SoundManager::PlayWarningBeepSound, &SoundManager::warningBeep},
                 {&SoundManager::PlaySparkSound, &SoundManager::spark},
                 {&SoundManager::PlayRobotOffSound, &SoundManager::robotOff},
                 {&SoundManager::SetIgnitionFailureSound, &SoundManager::ignitionFailure},
                 {&SoundManager::SetCarEngineSound, &SoundManager::carEngine}};
    auto& sm = make();
    sm.soundValue = 0.6f;
    for (auto c : cases) {
        auto& s = src(sm, c.source);
        (sm.*c.op)(true);
        EXPECT_FLOAT_EQ(s.volume, 0.6f);
        h.step(10, kDt);
        (sm.*c.op)(false);
        h.step(1, kDt);
        EXPECT_FALSE(s.isPlaying());
        // The position survives the switch-off, which shows a pause and not a stop; even so, the
        // next switch-on begins at the start, unlike the music.
        EXPECT_GT(s.time(), 0.1);
        (sm.*c.op)(true);
        h.step(1, kDt);
        EXPECT_LT(s.time(), 0.05);
    }
}

TEST_F(SoundManagerTest, PlainEffectsPlayAtTheEffectsVolumeAndRestart) {
    using Op = void (SoundManager::*)();
    struct Case {
        Op op;
        Member source;
    } cases[] = {
        {&SoundManager::PlayButtonClickSound, &SoundManager::buttonClickSound},
        {&SoundManager::PlayBlastSound, &SoundManager::blastSound},
        {&SoundManager::PlayEnemyDieSound, &SoundManager::enemyDieSound},
        {&SoundManager::PlayStampSound, &SoundManager::stampSound},
        {&SoundManager::PlayScrollSound, &SoundManager::scrollSound},
        {&SoundManager::PlayClaimRewardSound, &SoundManager::claimReward},
        {&SoundManager::PlaycoinSound, &SoundManager::coinSound},
        {&SoundManager::PlayRobotDeathSound, &SoundManager::robotDeath},
        {&SoundManager::PlayGirltDeathSound, &SoundManager::girldeath},
        {&SoundManager::PlayCarCrashSound, &SoundManager::carCrash},
        {&SoundManager::PlayDialogueBoxSound, &SoundManager::dialogueBox},
        {&SoundManager::PlayLevelCompleteSound, &SoundManager::levelComplete},
        {&SoundManager::PlayLevelFailSound, &SoundManager::levelFail},
        {&SoundManager::PlayOuchSound, &SoundManager::ouch},
    };
    auto& sm = make();
    sm.soundValue = 0.7f;
    for (auto c : cases) {
        auto& s = src(sm, c.source);
        (sm.*c.op)();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_FLOAT_EQ(s.volume, 0.7f);
        // Moves the sound to about 0.167 s, so that a position under 0.05 after the second call
        // can only come from a restart.
        h.step(10, kDt);
        (sm.*c.op)();
        h.step(1, kDt);
        EXPECT_LT(s.time(), 0.05) << "a second call restarts";
        s.stop();
    }
}

TEST_F(SoundManagerTest, MinigunHoldsOneSoundAndFallsSilentAfterTheLevel) {
    auto& sm = make();
    auto& gun = src(sm, &SoundManager::miniGunFireSound);
    sm.SetMiniGunFiredSound(true);
    h.step(10, kDt);
    sm.SetMiniGunFiredSound(true);  // trigger still held
    h.step(1, kDt);
    EXPECT_GT(gun.time(), 0.15);
    sm.SetMiniGunFiredSound(false);
    EXPECT_FALSE(gun.isPlaying());

    // Once the level is over, the call is still made but must start nothing; the output level
    // confirms it on the device as well as on the source.
    sm.levelCompleted = true;
    sm.SetMiniGunFiredSound(true);
    h.step(2, kDt);
    EXPECT_FALSE(gun.isPlaying());
    EXPECT_EQ(lastLevel(), 0.0f);
}

// playRocketSoundOnce works as a latch: the first call with true plays and sets it, and further
// calls with true do nothing while it is set. A call with false stops the sound but leaves the
// latch set, so only clearing the field lets the sound play again.
TEST_F(SoundManagerTest, LaunchSoundOncePerEnablingOfTheRocketButton) {
    auto& sm = make();
    auto& rocket = src(sm, &SoundManager::rocketFireSound);
    sm.SetRocketFiredSound(true);
    EXPECT_TRUE(sm.playRocketSoundOnce);
    h.step(10, kDt);
    for (int shot = 0; shot < 3; ++shot) sm.SetRocketFiredSound(true);
    h.step(1, kDt);
    EXPECT_GT(rocket.time(), 0.15) << "later rockets must not restart the launch sound";
    sm.SetRocketFiredSound(false);
    EXPECT_FALSE(rocket.isPlaying());
    sm.SetRocketFiredSound(true);
    EXPECT_FALSE(rocket.isPlaying());

    sm.playRocketSoundOnce = false;  // the HUD made the button usable again
    sm.SetRocketFiredSound(true);
    EXPECT_TRUE(rocket.isPlaying());
}

TEST_F(SoundManagerTest, HitAttackAndHumanDeathAreSilentAfterTheRobotDied) {
    using Op = void (SoundManager::*)();
    struct Case {
        Op op;
        Member source;
    } cases[] = {{&SoundManager::PlayHitSound, &SoundManager::hit},
                 {&SoundManager::PlayAttackSound, &SoundManager::attack},
                 {&SoundManager::PlayHumanDeathSound, &SoundManager::death}};
    for (auto c : cases) {
        // A new manager for each case, because playerDied stays set on the old one.
        auto& sm = make();
        auto& s = src(sm, c.source);
        (sm.*c.op)();
        EXPECT_TRUE(s.isPlaying());
        h.step(10, kDt);
        (sm.*c.op)();  // already playing: not restarted
        h.step(1, kDt);
        EXPECT_GT(s.time(), 0.15);
        // Stopped by hand before playerDied is set, so the silence afterwards shows that the call
        // was ignored, not that an old sound ended.
        s.stop();
        sm.playerDied = true;
        (sm.*c.op)();
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST_F(SoundManagerTest, RobotHitDoesNotRestartWhilePlaying) {
    auto& sm = make();
    auto& s = src(sm, &SoundManager::robotHit);
    sm.playerDied = true;  // not one of the sounds the robot's death silences
    sm.PlayRobotHitSound();
    h.step(10, kDt);
    // A different volume makes an ignored call visible: the source keeps 0.8, the default it
    // started with, instead of taking 0.2.
    sm.soundValue = 0.2f;
    sm.PlayRobotHitSound();
    h.step(1, kDt);
    EXPECT_GT(s.time(), 0.15);
    EXPECT_FLOAT_EQ(s.volume, 0.8f);
}

TEST_F(SoundManagerTest, FirstPersonSoundsOverlapAtTheEffectsVolumeScale) {
    using Op = void (SoundManager::*)();
    struct Case {
        Op op;
        Member source;
    } cases[] = {
        {&SoundManager::PlayPainLittle, &SoundManager::painLittle},
        {&SoundManager::PlayPainBig, &SoundManager::painBig},
        {&SoundManager::PlayPainDrown, &SoundManager::painDrown},
        {&SoundManager::PlayDie, &SoundManager::die},
        {&SoundManager::PlayDieDrown, &SoundManager::dieDrown},
        {&SoundManager::PlayEnterBulletTime, &SoundManager::enterBulletTimeFx},
        {&SoundManager::PlayExitBulletTime, &SoundManager::exitBulletTimeFx},
        {&SoundManager::PlayHitMarker, &SoundManager::hitMarker},
    };
    auto& sm = make();
    sm.soundValue = 0.25f;
    for (auto c : cases) {
        auto& s = src(sm, c.source);
        s.volume = 0.5f;
        (sm.*c.op)();
        h.step(2, kDt);
        // Clip level 16384 / 32768 = 0.5, times the source's 0.5, times soundValue 0.25, gives
        // 0.0625; two overlapping plays add up to 0.125.
        EXPECT_NEAR(lastLevel(), 0.5f * 0.5f * 0.25f, 1e-6);
        (sm.*c.op)();
        h.step(2, kDt);
        EXPECT_NEAR(lastLevel(), 2 * 0.5f * 0.5f * 0.25f, 1e-6) << "the second overlaps the first";
        // These sounds scale their own play and leave the source's volume as it was, where the
        // plain effects overwrite it.
        EXPECT_FLOAT_EQ(s.volume, 0.5f);
        // Silences the source and lets a frame pass, or its sound would be added to the level
        // measured for the next case.
        s.stop();
        h.step(1, kDt);
    }
}

TEST_F(SoundManagerTest, SightSoundsPlayAtThePitchOfTheTimeScale) {
    using Op = void (SoundManager::*)();
    struct Case {
        Op op;
        Member source;
        float timeScale;
    } cases[] = {{&SoundManager::PlaySightUpSound, &SoundManager::sightsUpSnd, 1.0f},
                 {&SoundManager::PlaySightUpSound, &SoundManager::sightsUpSnd, 0.35f},
                 {&SoundManager::PlaySightDownSound, &SoundManager::sightsDownSnd, 0.3f}};
    auto& sm = make();
    sm.soundValue = 0.5f;
    for (auto c : cases) {
        engine::Time::setTimeScale(c.timeScale);
        auto& s = src(sm, c.source);
        (sm.*c.op)();
        EXPECT_FLOAT_EQ(s.pitch, c.timeScale);
        EXPECT_FLOAT_EQ(s.volume, 0.5f);
        h.step(30, kDt);  // half a second of output
        // At pitch 0.35 half a second of output moves the clip by 0.175 s; the tolerance of 0.02
        // is a little more than one frame.
        EXPECT_NEAR(s.time(), 0.5 * c.timeScale, 0.02);
    }
}

TEST_F(SoundManagerTest, EveryOperationWithoutItsSourceDoesNothing) {
    auto& sm = make(false);
    // Taken from the type registry, where SetUp() registered the manager, so an operation added
    // there is tested without a change here.
    const auto& ops = engine::TypeRegistry::infoFor<SoundManager>().ops;
    // An empty or cut-down list would let the loop pass without testing much.
    ASSERT_GT(ops.size(), 40u);
    for (auto& op : ops) {
        engine::Value arg;
        // Switches are called with true, so that they try to play from a source that is not there.
        if (op.arg == engine::ValueType::Bool) arg = true;
        if (op.arg == engine::ValueType::Float) arg = 0.5f;
        op.call(sm, arg);
    }
    h.step(2, kDt);
    EXPECT_EQ(lastLevel(), 0.0f);
}

// Needs no engine: it only compares kSources with the list file whose path comes from
// SW_SOUND_LIST at build time. The check runs one way, so a list entry that names an unknown
// source is not reported. Several entries may share a source, as the set keeps each name once.
TEST(SoundList, HasASoundForEverySourceOfTheManager) {
    std::ifstream in(SW_SOUND_LIST);
    ASSERT_TRUE(in);
    std::set<std::string> made;
    auto list = nlohmann::json::parse(in);
    for (auto& [name, entry] : list["sounds"].items()) made.insert(entry.value("source", ""));
    for (auto& s : kSources) EXPECT_TRUE(made.count(s.name)) << s.name << " has no sound in the list";
}

}  // namespace
