#pragma once
// Frame pacing for the window. With a working vsync the swap itself paces the frames; without
// one (Xvfb, the offscreen driver, a driver that ignores the swap interval) we sleep to the next
// frame's deadline ourselves. A vsync that is claimed but does not hold frames back is noticed
// from the measured frame times. No SDL here: the clock is given, so tests can drive it.
#include <chrono>

namespace engine::sdl {

// Seconds on a steady clock, and a way to wait for a moment on it.
class PaceClock {
public:
    virtual ~PaceClock() = default;
    virtual double now() = 0;
    virtual void sleepUntil(double seconds) = 0;
};

class SteadyPaceClock : public PaceClock {
public:
    double now() override;
    void sleepUntil(double seconds) override;

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

class FramePacer {
public:
    static constexpr int kDefaultRate = 60;
    static constexpr double kMaxDt = 0.1; // a longer stall is one slow frame, not a leap
    static constexpr int kVsyncSampleFrames = 30;

    explicit FramePacer(PaceClock& clock) : clock_(clock) {}

    // Frames a second the game asks for; 0 or less: the default.
    void setRate(int fps);
    int rate() const { return rate_; }
    // The swap waits for the display (`displayHz` a second) as far as the driver says.
    void setVsync(bool claimed, int displayHz);
    // True while we sleep to deadlines ourselves.
    bool pacing() const;
    bool vsyncTrusted() const { return vsyncClaimed_ && !vsyncBroken_; }

    // Waits until the next frame is due (when the pacing is ours) and answers the real time
    // since the previous tick, at most kMaxDt.
    double tick();

private:
    void watchVsync(double interval);

    PaceClock& clock_;
    int rate_ = kDefaultRate;
    bool vsyncClaimed_ = false;
    bool vsyncBroken_ = false; // claimed, but frames came faster than the display
    int displayHz_ = 60;
    double deadline_ = -1;  // when the next frame is due; < 0 before the first
    double last_ = -1;      // the previous tick
    double sampleTime_ = 0; // frame time summed over the vsync sample
    int sampleFrames_ = 0;
};

} // namespace engine::sdl
