/*
 * Moves a point towards an anchor plus offset as a damped spring. The setters place its ends and
 * wake it; Process advances it one step per call until it rests exactly on the target, after which
 * further calls return at once.
 */
#include "menu/clSpring2D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/templates/TemplateReader.h"

void clSpring2D::readTemplate(engine::TemplateReader& r) {
    // keys: dampFactor (0.8), springForce (2), nearRadius (0.2)
    dampFactor = r.number("dampFactor", 0.8f);
    springForce = r.number("springForce", 2.0f);
    nearRadius = r.number("nearRadius", 0.2f);
}

void clSpring2D::SetParams(engine::Vec2 p0_, engine::Vec2 p1_, engine::Vec2 restDist_,
                           float dampFactor_, float springForce_, float tolerance_) {
    p0 = p0_;
    p1 = p1_;
    restDist = restDist_;
    dampFactor = dampFactor_;
    springForce = springForce_;
    tolerance = tolerance_;
    pTarget = p0 + restDist;
    currentState = STATE_MOVING;
}

void clSpring2D::SetP0(engine::Vec2 p0_) {
    p0 = p0_;
    pTarget = p0 + restDist;
    energy = engine::Vec2(0.0f);
    currentState = STATE_MOVING;
}

void clSpring2D::SetP1(engine::Vec2 p1_) {
    p1 = p1_;
    energy = engine::Vec2(0.0f);
    currentState = STATE_MOVING;
}

void clSpring2D::Process() {
    if (currentState == STATE_IDLE) return;
    const engine::Time& time = scene().time();
    const float dt = std::min(time.timeScale() == 0 ? PAUSED_STEP : time.deltaTime(), MAX_STEP);
    const engine::Vec2 force = (pTarget - p1) * springForce;
    // From rest, 1 unit away with the default values: force is 2 and e 1.6, so a 0.016 step moves
    // p1 by 0.0576 and energy keeps 1.28.
    const engine::Vec2 e = energy + force * dampFactor;
    p1 += (force + e) * dt;
    energy = e * dampFactor;
    const float d = glm::distance(pTarget, p1);
    isNearRadius = d < nearRadius;
    // Distance alone would stop the point while it swings through the target, so the carried
    // velocity must have died down too.
    if (d <= tolerance && std::fabs(energy.x) < tolerance && std::fabs(energy.y) < tolerance) {
        p1 = pTarget;
        currentState = STATE_IDLE;
        energy = engine::Vec2(0.0f);
    }
}
