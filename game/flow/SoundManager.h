#pragma once
// The game's music and sound effects: one audio source per sound (the sources, with their clips
// and loop and spatial settings, are scene content), reached by every other component through
// the class-level `instance`. Music and effects have separate volumes, kept in the settings
// store under "musicValue" and "fxValue".

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DescribeFwd.h"

class SoundManager : public engine::Behaviour {
  public:
    using Source = engine::Ref<engine::AudioSource>;

    // The sound manager of the current scene; cleared when it is destroyed, so nothing reaches a
    // destroyed manager between a scene unload and the next one's wake.
    static inline SoundManager* instance = nullptr;

    float musicValue = 0.4f;
    float soundValue = 0.8f;
    bool playerDied = false;
    bool levelCompleted = false;
    bool playRocketSoundOnce = false;

    Source gp, mm, ss;
    Source rocketFireSound, miniGunFireSound, blastSound, enemyDieSound, buttonClickSound, robotDeath;
    Source cutScene1, cutScene2, cutScene3, cutScene4, cutScene6, cutScene7, cutScene8, cutScene9;
    Source ignitionFailure, carEngine, carCrash, dialogueBox, levelComplete, levelFail, ouch, coinSound,
        stampSound, warningBeep, robotOff, spark, attack, hit, death, claimReward, scrollSound, robotHit;
    Source painLittle, painBig, painDrown, die, dieDrown, enterBulletTimeFx, exitBulletTimeFx, hitMarker,
        sightsUpSnd, sightsDownSnd, girldeath;

    static void describe(engine::Describe<SoundManager>& d);

    void awake() override;
    void onDestroy() override;

    // Settings.
    void musicValueChanged(float value);
    void soundValueChanged(float value);

    // Music switches: on plays at the music volume (a paused track goes on where it stopped),
    // off pauses.
    void SetMainMenuMusic(bool on);
    void SetSelectionScreenMusic(bool on);
    void SetGp(bool on);

    // Effect switches: on plays from the start at the effects volume, off pauses. A cut-scene
    // soundtrack switched on again goes on where it was paused.
    void PlayWarningBeepSound(bool on);
    void PlaySparkSound(bool on);
    void PlayRobotOffSound(bool on);
    void SetCutScene1(bool on);
    void SetCutScene2(bool on);
    void SetCutScene3(bool on);
    void SetCutScene4(bool on);
    void SetCutScene6(bool on);
    void SetCutScene7(bool on);
    void SetCutScene8(bool on);
    void SetCutScene9(bool on);
    void SetIgnitionFailureSound(bool on);
    void SetCarEngineSound(bool on);

    // Plain effects: play from the start at the effects volume (a second call restarts).
    void PlayButtonClickSound();
    void PlayBlastSound();
    void PlayEnemyDieSound();
    void PlayStampSound();
    void PlayScrollSound();
    void PlayClaimRewardSound();
    void PlaycoinSound();
    void PlayRobotDeathSound();
    void PlayGirltDeathSound();
    void PlayCarCrashSound();
    void PlayDialogueBoxSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailSound();
    void PlayOuchSound();

    // Effects with rules.
    void SetMiniGunFiredSound(bool firing);
    void SetRocketFiredSound(bool fired);
    void PlayHumanDeathSound();
    void PlayHitSound();
    void PlayAttackSound();
    void PlayRobotHitSound();
    void PlayPainLittle();
    void PlayPainBig();
    void PlayPainDrown();
    void PlayDie();
    void PlayDieDrown();
    void PlayEnterBulletTime();
    void PlayExitBulletTime();
    void PlayHitMarker();
    void PlaySightUpSound();
    void PlaySightDownSound();

  private:
    void musicSwitch(const Source& source, bool on);
    void effectSwitch(const Source& source, bool on);
    void soundtrackSwitch(const Source& source, bool on);
    void plain(const Source& source);
    void oneShot(const Source& source);
    void sight(const Source& source);
};
