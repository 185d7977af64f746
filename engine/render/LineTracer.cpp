/*
 * Runs the fade clock of a line: show() sets two points and zeroes the clock, update() advances it
 * and hides the line once it reaches fadeTime, and fade() turns it into a strength from 1 down to
 * 0.
 */
#include "engine/render/LineTracer.h"

#include "engine/core/Describe.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void LineTracer::onEnable() {
    RenderSystem::add(this);
}

void LineTracer::onDisable() {
    RenderSystem::remove(this);
}

void LineTracer::update() {
    if (fadeTime <= 0 || !visible_) return;
    age_ += Time::deltaTime();
    if (age_ >= fadeTime) visible_ = false;
}

void LineTracer::show(Vec3 from, Vec3 to) {
    positions = {from, to};
    age_ = 0;
    visible_ = true;
}

float LineTracer::fade() const {
    // With a fadeTime of 0.5, an age of 0.2 gives 0.6. The test also keeps a fadeTime of 0 out of
    // the division.
    return fadeTime > 0 ? clamp01(1 - age_ / fadeTime) : 1.0f;
}

Vec3 LineTracer::worldPoint(size_t i) const {
    return worldSpace ? positions[i] : transform().transformPoint(positions[i]);
}

void LineTracer::describe(Describe<LineTracer>& d) {
    d.field("positions", &LineTracer::positions)
        .field("worldSpace", &LineTracer::worldSpace)
        .field("width", &LineTracer::width)
        .field("startColor", &LineTracer::startColor)
        .field("endColor", &LineTracer::endColor)
        .field("fadeTime", &LineTracer::fadeTime)
        .field("additive", &LineTracer::additive);
    d.op("Hide", &LineTracer::hide);
}

}  // namespace engine
