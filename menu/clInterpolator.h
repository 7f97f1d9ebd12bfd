#pragma once
// A clock that runs a value from 0 to 1 over a set time, can hold at each end and run back (a
// wave), and reports reaching an end. Scalers and faders own one each; it reads the scene's
// clock, and keeps going during a pause with a fixed step so menus shown then still animate.
#include <cstdint>

#include "engine/base/Math.h"

class clInterpolator {
public:
    // Results of process.
    static constexpr std::int32_t INTERPOLATING = 0;
    static constexpr std::int32_t DIR_CHANGED = 1; // just reached 1 running up
    static constexpr std::int32_t COMPLETED = 2;   // just reached 0 running back
    static constexpr std::int32_t STATE_PAUSED = 0;
    static constexpr std::int32_t STATE_RUNNING = 1;
    static constexpr float PAUSED_STEP = 0.016f;

    clInterpolator(float interpolationTime_, float waveDelay_, float waveStartDelay_);

    std::int32_t process();
    void reset();
    void pause() { currentState = STATE_PAUSED; }
    void start() { currentState = STATE_RUNNING; }
    void updateParameters(float interpolationTime_, float waveDelay_, float waveStartDelay_);
    void setElapsedTime(float elapsed) { waveElapsedTime = elapsed; }
    float getElapsedTime() const { return waveElapsedTime; }
    // The raw phase of the current leg, not the output.
    void setInterpolationValue(float v) { internalInterpolationCurrentValue = v; }

    // Easing curves; 3.14 as the game has always used it, not pi.
    static float LinearToSquareInterpolation(float linearValue);
    static float LinearToSquareInvertedInterpolation(float linearValue);
    static float LinearToCosInterpolation(float linearValue);
    static float LinearToCosInvertedInterpolation(float linearValue);
    static float LinearToCosDoubleCycleInterpolation(float linearValue);
    // t is not clamped.
    static engine::Vec3 LerpEx(const engine::Vec3& a, const engine::Vec3& b, float t);
    // As LerpEx with z = 0.
    static engine::Vec3 Lerp2DEx(const engine::Vec3& a, const engine::Vec3& b, float t);

    float interpolationTime = 1;                 // seconds per leg
    float internalInterpolationCurrentValue = 0; // raw phase of the leg, 0 … 1
    float waveDelay = 0;                         // hold at an end before running back
    float waveStartDelay = 0;                    // wait before the first leg
    std::int32_t waveState = 0;                  // 0 start delay, 1 leg, 2 holding at an end
    float waveElapsedTime = 0;                   // in the current wait or hold
    std::int32_t currentState = STATE_RUNNING;
    float currentIntepolationValue = 0; // the output, read by the owner after each step
    float waveDirection = 1;            // +1 running up, -1 running back
};
