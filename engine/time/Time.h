#pragma once
// The clock. Scaled time stops at time scale 0 (pause); unscaled time always runs. The wall clock
// comes from the platform through the frame input, so that a recording replays it.
#include <cstdint>

namespace engine {

class Time {
public:
    // Ticks per second of the wall clock (100 ns ticks counted from 0001-01-01).
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    // Clock step at the start of a frame.
    void advance(double unscaledDt, std::int64_t wallTicks);

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    // -1 asks for the platform's default rate.
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    std::int64_t wallTicks() const { return wallTicks_; }
    double now(bool scaled) const { return scaled ? time_ : unscaledTime_; }

private:
    float deltaTime_ = 0;         // this frame, scaled
    float unscaledDeltaTime_ = 0; // this frame, as it passed
    double time_ = 0;             // scaled seconds since start
    double unscaledTime_ = 0;     // seconds since start
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0; // frames begun so far
    int targetFrameRate_ = -1;
    std::int64_t wallTicks_ = 0;
};

} // namespace engine
