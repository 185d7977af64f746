/*
 * Plays sounds through small private helpers that differ in how they treat a source that is paused
 * or already playing; effects with their own conditions are coded separately. The volume is
 * applied when a sound is started, so a running effect keeps its old level until its next start.
 * awake has to run first, since it publishes the instance and loads the stored volumes. The flags
 * playerDied, levelCompleted and playRocketSoundOnce hold back certain effects, and of these only
 * the last is set in this class. A source that is not set is skipped silently.
 */
#include "game/flow/SoundManager.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/store/Store.h"
#include "game/state/MyPlayerPrefs.h"

void SoundManager::describe(engine::Describe<SoundManager>& d) {
    d.field("musicValue", &SoundManager::musicValue)
        .field("soundValue", &SoundManager::soundValue)
        .field("playerDied", &SoundManager::playerDied)
        .field("levelCompleted", &SoundManager::levelCompleted)
        .field("playRocketSoundOnce", &SoundManager::playRocketSoundOnce);
// The macro turns the member's name into the registered string, so renaming a source member also
// changes the name it is registered under.
#define SW_SOURCE(name) d.field(#name, &SoundManager::name)
    SW_SOURCE(gp);
    SW_SOURCE(mm);
    SW_SOURCE(ss);
    SW_SOURCE(rocketFireSound);
    SW_SOURCE(miniGunFireSound);
    SW_SOURCE(blastSound);
    SW_SOURCE(enemyDieSound);
    SW_SOURCE(buttonClickSound);
    SW_SOURCE(robotDeath);
    SW_SOURCE(cutScene1);
    SW_SOURCE(cutScene2);
    SW_SOURCE(cutScene3);
    SW_SOURCE(cutScene4);
    SW_SOURCE(cutScene6);
    SW_SOURCE(cutScene7);
    SW_SOURCE(cutScene8);
    SW_SOURCE(cutScene9);
    SW_SOURCE(ignitionFailure);
    SW_SOURCE(carEngine);
    SW_SOURCE(carCrash);
    SW_SOURCE(dialogueBox);
    SW_SOURCE(levelComplete);
    SW_SOURCE(levelFail);
    SW_SOURCE(ouch);
    SW_SOURCE(coinSound);
    SW_SOURCE(stampSound);
    SW_SOURCE(warningBeep);
    SW_SOURCE(robotOff);
    SW_SOURCE(spark);
    SW_SOURCE(attack);
    SW_SOURCE(hit);
    SW_SOURCE(death);
    SW_SOURCE(claimReward);
    SW_SOURCE(scrollSound);
    SW_SOURCE(robotHit);
    SW_SOURCE(painLittle);
    SW_SOURCE(painBig);
    SW_SOURCE(painDrown);
    SW_SOURCE(die);
    SW_SOURCE(dieDrown);
    SW_SOURCE(enterBulletTimeFx);
    SW_SOURCE(exitBulletTimeFx);
    SW_SOURCE(hitMarker);
    SW_SOURCE(sightsUpSnd);
    SW_SOURCE(sightsDownSnd);
    SW_SOURCE(girldeath);
#undef SW_SOURCE
// Operations are registered under the method's own spelling too, so callers by name must use forms
// such as PlaycoinSound and PlayGirltDeathSound as they stand.
#define SW_OP(name) d.op(#name, &SoundManager::name)
    SW_OP(musicValueChanged);
    SW_OP(soundValueChanged);
    SW_OP(SetMainMenuMusic);
    SW_OP(SetSelectionScreenMusic);
    SW_OP(SetGp);
    SW_OP(PlayWarningBeepSound);
    SW_OP(PlaySparkSound);
    SW_OP(PlayRobotOffSound);
    SW_OP(SetCutScene1);
    SW_OP(SetCutScene2);
    SW_OP(SetCutScene3);
    SW_OP(SetCutScene4);
    SW_OP(SetCutScene6);
    SW_OP(SetCutScene7);
    SW_OP(SetCutScene8);
    SW_OP(SetCutScene9);
    SW_OP(SetIgnitionFailureSound);
    SW_OP(SetCarEngineSound);
    SW_OP(PlayButtonClickSound);
    SW_OP(PlayBlastSound);
    SW_OP(PlayEnemyDieSound);
    SW_OP(PlayStampSound);
    SW_OP(PlayScrollSound);
    SW_OP(PlayClaimRewardSound);
    SW_OP(PlaycoinSound);
    SW_OP(PlayRobotDeathSound);
    SW_OP(PlayGirltDeathSound);
    SW_OP(PlayCarCrashSound);
    SW_OP(PlayDialogueBoxSound);
    SW_OP(PlayLevelCompleteSound);
    SW_OP(PlayLevelFailSound);
    SW_OP(PlayOuchSound);
    SW_OP(SetMiniGunFiredSound);
    SW_OP(SetRocketFiredSound);
    SW_OP(PlayHumanDeathSound);
    SW_OP(PlayHitSound);
    SW_OP(PlayAttackSound);
    SW_OP(PlayRobotHitSound);
    SW_OP(PlayPainLittle);
    SW_OP(PlayPainBig);
    SW_OP(PlayPainDrown);
    SW_OP(PlayDie);
    SW_OP(PlayDieDrown);
    SW_OP(PlayEnterBulletTime);
    SW_OP(PlayExitBulletTime);
    SW_OP(PlayHitMarker);
    SW_OP(PlaySightUpSound);
    SW_OP(PlaySightDownSound);
#undef SW_OP
}

// Stored volumes replace whatever the two fields held before; with nothing stored, music falls
// back to 0.4 and effects to 0.8.
void SoundManager::awake() {
    instance = this;
    auto& store = engine::Store::get();
    musicValue = store.getFloat(MyPlayerPrefs::musicValue, 0.4f);
    soundValue = store.getFloat(MyPlayerPrefs::fxValue, 0.8f);
}

void SoundManager::onDestroy() {
    // Another manager may have taken over the instance before this one is destroyed; the check
    // keeps this one from clearing its successor's pointer.
    if (instance == this) instance = nullptr;
}

// Saves the new level and applies it at once to mm, even while it plays. gp and ss pick it up the
// next time they are switched on, because musicSwitch sets the volume then.
void SoundManager::musicValueChanged(float value) {
    musicValue = value;
    engine::Store::get().setFloat(MyPlayerPrefs::musicValue, value);
    if (auto* s = mm.get()) s->volume = value;
}

// Touches no source: each effect reads soundValue when it is next started.
void SoundManager::soundValueChanged(float value) {
    soundValue = value;
    engine::Store::get().setFloat(MyPlayerPrefs::fxValue, value);
}

// Safe to repeat with on: a track that is already playing only gets its volume refreshed, a paused
// one resumes, and a stopped one starts.
void SoundManager::musicSwitch(const Source& source, bool on) {
    auto* s = source.get();
    if (!s) return;
    if (!on) {
        s->pause();
        return;
    }
    s->volume = musicValue;
    if (s->isPaused())
        s->resume();
    else if (!s->isPlaying())
        s->play();  // already playing: carry on rather than restart the track
}

// Calls play whatever state the source is in, so unlike the other two switches it never resumes.
// Switching on twice starts the sound over.
void SoundManager::effectSwitch(const Source& source, bool on) {
    auto* s = source.get();
    if (!s) return;
    if (!on) {
        s->pause();
        return;
    }
    s->volume = soundValue;
    s->play();
}

// Resumes like musicSwitch but uses the effects volume, and has no check for a source that is
// already playing: a second on without an off between them calls play again.
void SoundManager::soundtrackSwitch(const Source& source, bool on) {
    auto* s = source.get();
    if (!s) return;
    if (!on) {
        s->pause();
        return;
    }
    s->volume = soundValue;
    if (s->isPaused())
        s->resume();
    else
        s->play();
}

void SoundManager::plain(const Source& source) {
    if (auto* s = source.get()) {
        s->volume = soundValue;
        s->play();
    }
}

// Passes soundValue along with the clip instead of writing it to the source's volume, as the other
// helpers do.
void SoundManager::oneShot(const Source& source) {
    if (auto* s = source.get()) s->playOneShot(s->clip(), soundValue);
}

// Pitch follows the game's time scale at the moment of the call: at a time scale of 0.5 the sound
// is played at pitch 0.5. A later change of time scale does not alter a sound already started.
void SoundManager::sight(const Source& source) {
    if (auto* s = source.get()) {
        s->volume = soundValue;
        s->pitch = engine::Time::timeScale();
        s->play();
    }
}

void SoundManager::SetMainMenuMusic(bool on) {
    musicSwitch(mm, on);
}
void SoundManager::SetSelectionScreenMusic(bool on) {
    musicSwitch(ss, on);
}
void SoundManager::SetGp(bool on) {
    musicSwitch(gp, on);
}

void SoundManager::PlayWarningBeepSound(bool on) {
    effectSwitch(warningBeep, on);
}
void SoundManager::PlaySparkSound(bool on) {
    effectSwitch(spark, on);
}
void SoundManager::PlayRobotOffSound(bool on) {
    effectSwitch(robotOff, on);
}
// The cut-scene numbers go from 4 straight to 6, in the fields, the registrations and these
// methods alike.
void SoundManager::SetCutScene1(bool on) {
    soundtrackSwitch(cutScene1, on);
}
void SoundManager::SetCutScene2(bool on) {
    soundtrackSwitch(cutScene2, on);
}
void SoundManager::SetCutScene3(bool on) {
    soundtrackSwitch(cutScene3, on);
}
void SoundManager::SetCutScene4(bool on) {
    soundtrackSwitch(cutScene4, on);
}
void SoundManager::SetCutScene6(bool on) {
    soundtrackSwitch(cutScene6, on);
}
void SoundManager::SetCutScene7(bool on) {
    soundtrackSwitch(cutScene7, on);
}
void SoundManager::SetCutScene8(bool on) {
    soundtrackSwitch(cutScene8, on);
}
void SoundManager::SetCutScene9(bool on) {
    soundtrackSwitch(cutScene9, on);
}
// Ignition and engine use effectSwitch, not soundtrackSwitch, so after a pause they start over
// rather than go on.
void SoundManager::SetIgnitionFailureSound(bool on) {
    effectSwitch(ignitionFailure, on);
}
void SoundManager::SetCarEngineSound(bool on) {
    effectSwitch(carEngine, on);
}

void SoundManager::PlayButtonClickSound() {
    plain(buttonClickSound);
}
void SoundManager::PlayBlastSound() {
    plain(blastSound);
}
void SoundManager::PlayEnemyDieSound() {
    plain(enemyDieSound);
}
void SoundManager::PlayStampSound() {
    plain(stampSound);
}
void SoundManager::PlayScrollSound() {
    plain(scrollSound);
}
void SoundManager::PlayClaimRewardSound() {
    plain(claimReward);
}
void SoundManager::PlaycoinSound() {
    plain(coinSound);
}
void SoundManager::PlayRobotDeathSound() {
    plain(robotDeath);
}
void SoundManager::PlayGirltDeathSound() {
    plain(girldeath);
}
void SoundManager::PlayCarCrashSound() {
    plain(carCrash);
}
void SoundManager::PlayDialogueBoxSound() {
    plain(dialogueBox);
}
void SoundManager::PlayLevelCompleteSound() {
    plain(levelComplete);
}
void SoundManager::PlayLevelFailSound() {
    plain(levelFail);
}
void SoundManager::PlayOuchSound() {
    plain(ouch);
}

// Can be called with true again and again while the gun fires: the isPlaying check lets the
// running sound go on instead of restarting it at each call. Once levelCompleted is set, calls
// have no effect.
void SoundManager::SetMiniGunFiredSound(bool firing) {
    auto* s = miniGunFireSound.get();
    if (levelCompleted || !s) return;
    if (!firing) {
        s->stop();
    } else if (!s->isPlaying()) {
        s->volume = soundValue;
        s->play();
    }
}

// playRocketSoundOnce is a latch: the first true plays the sound and sets it, and further trues do
// nothing. Passing false stops the sound but leaves the latch set, so the sound can play again
// only after the public flag is cleared from outside this class.
void SoundManager::SetRocketFiredSound(bool fired) {
    auto* s = rocketFireSound.get();
    if (!s) return;
    if (!fired) {
        s->stop();
    } else if (!playRocketSoundOnce) {
        s->volume = soundValue;
        s->play();
        playRocketSoundOnce = true;
    }
}

// A death sound in progress is left to finish, volume included. After playerDied is set, no new
// one starts.
void SoundManager::PlayHumanDeathSound() {
    auto* s = death.get();
    if (!s || s->isPlaying()) return;
    s->volume = soundValue;
    if (!playerDied) s->play();
}

// Unlike the death sound, a hit that is still playing takes the current effects volume; it is just
// not started again. Rapid hits therefore give one sound at a time, and none begin once playerDied
// is set.
void SoundManager::PlayHitSound() {
    if (auto* s = hit.get()) {
        s->volume = soundValue;
        if (!s->isPlaying() && !playerDied) s->play();
    }
}

// Same rule as PlayHitSound, on its own source, so an attack and a hit do not block each other.
void SoundManager::PlayAttackSound() {
    if (auto* s = attack.get()) {
        s->volume = soundValue;
        if (!s->isPlaying() && !playerDied) s->play();
    }
}

// Overlapping hits are dropped until the current sound ends. playerDied is not consulted here, so
// robot hits can still sound after it is set.
void SoundManager::PlayRobotHitSound() {
    auto* s = robotHit.get();
    if (!s || s->isPlaying()) return;
    s->volume = soundValue;
    s->play();
}

void SoundManager::PlayPainLittle() {
    oneShot(painLittle);
}
void SoundManager::PlayPainBig() {
    oneShot(painBig);
}
void SoundManager::PlayPainDrown() {
    oneShot(painDrown);
}
void SoundManager::PlayDie() {
    oneShot(die);
}
void SoundManager::PlayDieDrown() {
    oneShot(dieDrown);
}
void SoundManager::PlayEnterBulletTime() {
    oneShot(enterBulletTimeFx);
}
void SoundManager::PlayExitBulletTime() {
    oneShot(exitBulletTimeFx);
}
void SoundManager::PlayHitMarker() {
    oneShot(hitMarker);
}
void SoundManager::PlaySightUpSound() {
    sight(sightsUpSnd);
}
void SoundManager::PlaySightDownSound() {
    sight(sightsDownSnd);
}
