/*
 * Runs the tutorial as a chain of routines and callbacks in which one step starts the next. The
 * opening fade brings up the stick hint, JoyStickTutorialEnd() fades into the look lesson, and
 * that lesson reveals the fly button. The first press starts the flight hints and a fade back to
 * the start; FinalPointReached() then makes the button live again for the press that completes the
 * level. isFlying and StartedFlying tell the two presses apart, and tutorialTexts is read at fixed
 * positions 0 to 6, so its order matters.
 */
#include "game/frontend/TutorialHandler.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Describe.h"
#include "engine/core/Transform.h"
#include "game/flow/SoundManager.h"
#include "kits/joystick/VirtualJoystick.h"

namespace {
void show(const TutorialHandler::Object& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}
void stopAnimation(const TutorialHandler::Object& o) {
    if (auto* g = o.get())
        if (auto* a = g->getComponent<engine::Animation>()) a->stop();
}
}  // namespace

void TutorialHandler::describe(engine::Describe<TutorialHandler>& d) {
    using T = TutorialHandler;
    d.field("tutorialTexts", &T::tutorialTexts)
        .field("joyStickButton", &T::joyStickButton)
        .field("FlyButton", &T::FlyButton)
        .field("touchDetails", &T::touchDetails)
        .field("tutorialTextField", &T::tutorialTextField)
        .field("tutorialHeading", &T::tutorialHeading)
        .field("StartPosition", &T::StartPosition)
        .field("blackImage", &T::blackImage)
        .field("fadeDelay", &T::fadeDelay)
        .field("fadeAmount", &T::fadeAmount)
        .field("myPlayer", &T::myPlayer)
        .field("pointerToFly", &T::pointerToFly)
        .field("playerPoint", &T::playerPoint)
        .field("mapData", &T::mapData)
        .field("secondPosition", &T::secondPosition)
        .field("joyStick", &T::joyStick);
    d.op("FlyButtonClicked", &T::FlyButtonClicked)
        .op("JoyStickTutorial", &T::JoyStickTutorial)
        .op("JoyStickTutorialEnd", &T::JoyStickTutorialEnd)
        .op("FinalPointReached", &T::FinalPointReached)
        .op("ResetPosition", &T::ResetPosition);
}

void TutorialHandler::setText(size_t index) {
    // A list shorter than the lesson expects gives an empty text instead of a read past its end.
    if (auto* t = tutorialTextField.get())
        t->setText(index < tutorialTexts.size() ? tutorialTexts[index] : "");
}

// JoyStickTutorialEnd() and FinalPointReached() call this just after hiding joyStickButton, so the
// lookup has to work on an inactive object too.
void TutorialHandler::releaseJoystick() {
    if (auto* stick = joyStickButton.get())
        if (auto* j = stick->getComponentInChildren<kits::VirtualJoystick>(true)) j->release();
}

void TutorialHandler::ResetPosition() {
    auto* player = myPlayer.get();
    auto* at = StartPosition.get();
    if (!player || !at) return;
    player->transform().setPositionAndRotation(at->transform().position(), at->transform().rotation());
}

void TutorialHandler::start() {
    if (SoundManager::instance) SoundManager::instance->SetGp(true);
    startRoutine(fadeTransition(Fade::StartTutorial));
}

// Fades to black, moves the player back while the screen is covered, fades in again and then lets
// the chosen use decide what follows. With fadeAmount 0.05 and fadeDelay 0.02 each direction takes
// about 20 steps, or some 0.4 seconds, besides the three half-second holds.
engine::Routine TutorialHandler::fadeTransition(Fade use) {
    // Content with no fade step would never reach black; such a fade cuts instead.
    float step = fadeAmount > 0 ? fadeAmount : 1.0f;
    float alpha = 0;
    // The image is looked up at every step: it may go while the fade waits.
    auto apply = [this, &alpha] {
        if (auto* fade = blackImage.get()) fade->color.a = alpha;
    };
    if (auto* fade = blackImage.get()) fade->gameObject().setActive(true);
    // Applied before the first wait so that the image just switched on starts clear, not with the
    // alpha an earlier fade or the content left on it.
    apply();
    co_await engine::wait(0.5);
    while (alpha < 1) {
        alpha = std::min(1.0f, alpha + step);
        apply();
        co_await engine::wait(fadeDelay);
    }
    co_await engine::wait(0.5);
    // The jump to the start happens at full black, where the player cannot see it.
    ResetPosition();
    if (use == Fade::FlightHint) {
        releaseJoystick();
        DisableJoyStick.raise();
        if (auto* fly = FlyButton.get()) fly->transform().setLocalScale({1, 1, 1});
        stopAnimation(joyStick);
        show(FlyButton, true);
        stopAnimation(FlyButton);
    }
    co_await engine::wait(0.5);
    // Repeated subtraction of floats may not land exactly on 0, so anything under 0.01 counts as
    // clear; the image is then switched off, which removes any remainder.
    while (alpha >= 0.01f) {
        alpha = std::max(0.0f, alpha - step);
        apply();
        co_await engine::wait(fadeDelay);
    }
    if (auto* fade = blackImage.get()) fade->gameObject().setActive(false);
    switch (use) {
        case Fade::StartTutorial:
            show(tutorialHeading, true);
            setText(0);
            show(joyStickButton, true);
            break;
        case Fade::FadeInOut:
            startRoutine(TouchPadTutorial());
            break;
        case Fade::FlightHint:
            setText(5);
            show(mapData, true);
            show(secondPosition, true);
            break;
    }
}

void TutorialHandler::JoyStickTutorial(bool check) {
    show(tutorialHeading, check);
    show(joyStickButton, check);
    setText(0);
}

void TutorialHandler::JoyStickTutorialEnd() {
    show(playerPoint, false);
    show(tutorialHeading, false);
    show(joyStickButton, false);
    // The stick may still be held when it is hidden, so it is let go before the listeners of
    // DisableJoyStick are told.
    releaseJoystick();
    DisableJoyStick.raise();
    startRoutine(fadeTransition(Fade::FadeInOut));
}

// Shows the look hints for six seconds, then takes them away and offers the fly button. From there
// the lesson waits for FlyButtonClicked().
engine::Routine TutorialHandler::TouchPadTutorial() {
    show(tutorialHeading, true);
    setText(1);
    for (auto& t : touchDetails) show(t, true);
    co_await engine::wait(6);
    for (auto& t : touchDetails) show(t, false);
    setText(2);
    show(FlyButton, true);
}

void TutorialHandler::FlyButtonClicked() {
    // Presses are ignored from the first one until FinalPointReached() clears the flag, so the
    // flight hints cannot be started twice.
    if (StartedFlying) return;
    StartedFlying = true;
    // isFlying is not set back to false after take-off, so the first press takes this branch and
    // the one after the target is reached falls through to CompleteLevel().
    if (!isFlying) {
        show(FlyButton, false);
        isFlying = true;
        setText(4);
        show(pointerToFly, false);
        show(joyStickButton, true);
        startRoutine(PointerToFlyHandler());
        return;
    }
    show(FlyButton, false);
    show(tutorialHeading, false);
    startRoutine(CompleteLevel());
}

engine::Routine TutorialHandler::PointerToFlyHandler() {
    co_await engine::wait(6);
    setText(3);
    // Only the first look hint returns for the flight, and a lesson without hints is allowed.
    if (!touchDetails.empty()) show(touchDetails[0], true);
    show(pointerToFly, true);
    co_await engine::wait(6);
    show(pointerToFly, false);
    startRoutine(fadeTransition(Fade::FlightHint));
}

void TutorialHandler::FinalPointReached() {
    // Clearing this while isFlying stays true makes the next press of the fly button end the
    // level.
    StartedFlying = false;
    // The flight hint leaves its look hint up; it would stay over the landing and the end dialog.
    for (auto& t : touchDetails) show(t, false);
    show(mapData, false);
    show(secondPosition, false);
    show(tutorialHeading, false);
    show(joyStickButton, false);
    releaseJoystick();
    DisableJoyStick.raise();
    show(tutorialHeading, true);
    setText(6);
    show(FlyButton, false);
    show(FlyButton, true);
}

// Gives the landing four seconds before the event. Switching this object off comes last, a second
// later, since the routine belongs to it.
engine::Routine TutorialHandler::CompleteLevel() {
    co_await engine::wait(4);
    LevelCompleteHandler.raise();
    co_await engine::wait(1);
    gameObject().setActive(false);
}
