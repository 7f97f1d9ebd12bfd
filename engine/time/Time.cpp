/*
 * Moves the scaled and unscaled clocks on by one frame's step; a negative step counts as zero.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::advance(double unscaledDt, std::int64_t wallTicks) {
    if (unscaledDt < 0) unscaledDt = 0;
    unscaledDeltaTime_ = static_cast<float>(unscaledDt);
    deltaTime_ = static_cast<float>(unscaledDt * timeScale_);
    // Sums the double step, not the float copy above, so float rounding does not pile up.
    unscaledTime_ += unscaledDt;
    time_ += unscaledDt * timeScale_;
    wallTicks_ = wallTicks;
    ++frameCount_;
}

} // namespace engine
