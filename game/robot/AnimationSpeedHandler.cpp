/*
 * At awake, sets the Flying state's speed to 20, and leaves things alone when the animation or
 * state is missing.
 */
#include "game/robot/AnimationSpeedHandler.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Describe.h"

void AnimationSpeedHandler::describe(engine::Describe<AnimationSpeedHandler>&) {}

void AnimationSpeedHandler::awake() {
    if (auto* anim = getComponent<engine::Animation>())
        if (auto* s = anim->state("Flying")) s->speed = kFlyingSpeed;
}
