#include "engine/backend/sdl/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine::sdl {

double SteadyPaceClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

void SteadyPaceClock::sleepUntil(double seconds) {
    const auto until = origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(until);
}

void FramePacer::setRate(int fps) {
    rate_ = fps > 0 ? fps : kDefaultRate;
}

void FramePacer::setVsync(bool claimed, int displayHz) {
    vsyncClaimed_ = claimed;
    vsyncBroken_ = false;
    displayHz_ = displayHz > 0 ? displayHz : 60;
    sampleTime_ = 0;
    sampleFrames_ = 0;
}

bool FramePacer::pacing() const {
    // A game asking for fewer frames than the display shows is paced by us even with vsync.
    return !vsyncTrusted() || rate_ < displayHz_ - 1;
}

void FramePacer::watchVsync(double interval) {
    if (!vsyncTrusted() || pacing()) return;
    sampleTime_ += interval;
    if (++sampleFrames_ < kVsyncSampleFrames) return;
    // A real vsync cannot deliver frames much faster than the display refreshes.
    if (sampleTime_ / sampleFrames_ < 0.6 / displayHz_) vsyncBroken_ = true;
    sampleTime_ = 0;
    sampleFrames_ = 0;
}

double FramePacer::tick() {
    const double period = 1.0 / rate_;
    double t = clock_.now();
    if (pacing()) {
        if (deadline_ >= 0 && t < deadline_) {
            clock_.sleepUntil(deadline_);
            t = std::max(clock_.now(), deadline_);
        }
        // Keep the cadence after a slightly late frame; after a stall start afresh rather than
        // rushing frames out to catch up.
        deadline_ = deadline_ < 0 ? t + period : deadline_ + period;
        if (deadline_ < t) deadline_ = t + period;
    } else {
        deadline_ = -1;
    }
    const double dt = last_ < 0 ? period : std::clamp(t - last_, 0.0, kMaxDt);
    if (last_ >= 0) watchVsync(t - last_);
    last_ = t;
    return dt;
}

} // namespace engine::sdl
