/*
 * Advances a value by one time step per process() call through three wave states: start delay,
 * leg, hold. The owner reads currentIntepolationValue after the call and reacts to the returned
 * code. The end of a hold turns the direction round, so the value keeps swinging between 0 and 1
 * until pause() or reset(). The curves and lerps at the end are stateless, and process() does not
 * apply them.
 */
#include "menu/clInterpolator.h"

#include <cmath>

#include "engine/scene/Scene.h"

namespace {

constexpr float cPI_AS_USED = 3.14f;

// Without a current scene the step is 0 and time stands still. At time scale 0 the fixed step is
// per call, not per second: a leg of 1 needs 63 calls of 0.016.
float stepTime() {
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return 0;
    const engine::Time& time = scene->time();
    return time.timeScale() == 0 ? clInterpolator::PAUSED_STEP : time.deltaTime();
}

} // namespace

clInterpolator::clInterpolator(float interpolationTime_, float waveDelay_, float waveStartDelay_)
    : interpolationTime(interpolationTime_), waveDelay(waveDelay_),
      waveStartDelay(waveStartDelay_) {}

// currentState is left alone, so a paused interpolator stays paused until start().
void clInterpolator::reset() {
    internalInterpolationCurrentValue = 0;
    waveState = 0;
    waveElapsedTime = 0;
    currentIntepolationValue = 0;
    waveDirection = 1;
}

void clInterpolator::updateParameters(float interpolationTime_, float waveDelay_,
                                      float waveStartDelay_) {
    interpolationTime = interpolationTime_;
    waveDelay = waveDelay_;
    waveStartDelay = waveStartDelay_;
    reset();
}

// The start delay and the arrival at an end both fall through into the next wave state within
// the same call, so no frame is lost at either seam.
std::int32_t clInterpolator::process() {
    // A paused call leaves the output at its last value.
    if (currentState == STATE_PAUSED) return INTERPOLATING;
    const float dt = stepTime();
    std::int32_t result = INTERPOLATING;
    if (waveState == 0) {
        currentIntepolationValue = 0;
        waveElapsedTime += dt;
        if (waveElapsedTime < waveStartDelay) return INTERPOLATING;
        waveState = 1;
        // The leg and the later hold count on this timer being back at 0. What ran past the delay
        // is dropped, but the leg still gets this call's whole dt.
        waveElapsedTime = 0;
    }
    if (waveState == 1) {
        // A leg of no length is done at once (dividing by it would give no number at all).
        const float step = interpolationTime > 0 ? dt / interpolationTime : 1.0f;
        // With interpolationTime 2 and dt 0.016 the phase moves by 0.008. It is not reset when the
        // direction turns, so the run back starts from the 1 set on arrival.
        internalInterpolationCurrentValue += step * waveDirection;
        if (waveDirection == 1 && internalInterpolationCurrentValue >= 1) {
            internalInterpolationCurrentValue = 1;
            currentIntepolationValue = 1;
            waveState = 2;
            result = DIR_CHANGED;
        } else if (waveDirection == -1 && internalInterpolationCurrentValue <= 0) {
            internalInterpolationCurrentValue = 0;
            currentIntepolationValue = 0;
            waveState = 2;
            result = COMPLETED;
        } else {
            currentIntepolationValue = internalInterpolationCurrentValue;
            return INTERPOLATING;
        }
    }
    // waveState 2: holding at an end.
    currentIntepolationValue = waveDirection > 0 ? 1.0f : 0.0f;
    // An arriving call counts its dt into the hold too. With waveDelay 0 the direction turns at
    // once, and the next call is already running back.
    waveElapsedTime += dt;
    if (waveElapsedTime >= waveDelay) {
        waveState = 1;
        waveElapsedTime = 0;
        waveDirection = -waveDirection;
    }
    // The arrival code comes out once; later calls of the same hold return INTERPOLATING.
    return result;
}

// A hump, not an ease: 0 gives 0, 0.5 gives 1, and 1 gives 0 again.
float clInterpolator::LinearToSquareInterpolation(float linearValue) {
    const float u = 2 * linearValue - 1;
    return 1 - u * u;
}

float clInterpolator::LinearToSquareInvertedInterpolation(float linearValue) {
    const float u = 2 * linearValue - 1;
    return u * u;
}

// Rises from 0 to a hair under 1, because the cosine of 3.14 is not quite -1.
float clInterpolator::LinearToCosInterpolation(float linearValue) {
    return 0.5f - 0.5f * std::cos(linearValue * cPI_AS_USED);
}

float clInterpolator::LinearToCosInvertedInterpolation(float linearValue) {
    return 0.5f * std::cos(linearValue * cPI_AS_USED) + 0.5f;
}

float clInterpolator::LinearToCosDoubleCycleInterpolation(float linearValue) {
    return 0.5f - 0.5f * std::cos(2 * (linearValue * cPI_AS_USED));
}

// t = 1.5 runs past b, giving -0.5a + 1.5b.
engine::Vec3 clInterpolator::LerpEx(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return a * (1 - t) + b * t;
}

engine::Vec3 clInterpolator::Lerp2DEx(const engine::Vec3& a, const engine::Vec3& b, float t) {
    const engine::Vec3 v = LerpEx(a, b, t);
    return {v.x, v.y, 0};
}
