#pragma once
// Keeps the frame time when the machine is slow: from the measured work of each frame (drawing
// included, waiting for the next frame not), the share of the view that the world is drawn at
// steps down while frames take clearly longer than their budget, and back up while they are
// clearly quick. Menus, HUD and GUI are always drawn at the full size. No GL here, so tests can
// feed it times.
#include <algorithm>

namespace engine::sdl {

class RenderScaler {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kStep = 0.125f;
    static constexpr int kWindow = 30;      // frames averaged before a decision
    static constexpr float kSlower = 1.25f; // a step down above this share of the budget
    static constexpr float kFaster = 0.7f;  // a step up below this share (at the next scale)

    // Starts at `scale`; `fixed` keeps it there whatever the frames take.
    explicit RenderScaler(float scale = 1, bool fixed = false)
        : scale_(std::clamp(scale, kMinScale, 1.0f)), fixed_(fixed) {}

    // The work of one frame against the frame's budget, both in seconds; answers the scale for
    // the next frame.
    float frame(double workSeconds, double budgetSeconds) {
        if (fixed_ || budgetSeconds <= 0) return scale_;
        total_ += workSeconds;
        if (++frames_ < kWindow) return scale_;
        const double average = total_ / frames_;
        total_ = 0;
        frames_ = 0;
        if (average > kSlower * budgetSeconds && scale_ > kMinScale) {
            scale_ = std::max(kMinScale, scale_ - kStep);
        } else if (scale_ < 1) {
            // The pixels grow with the square of the scale: step up only when the frame would
            // still fit comfortably there.
            const float next = std::min(1.0f, scale_ + kStep);
            const double ratio = static_cast<double>(next * next) / (scale_ * scale_);
            if (average * ratio < kFaster * budgetSeconds) scale_ = next;
        }
        return scale_;
    }
    float scale() const { return scale_; }

private:
    float scale_;
    bool fixed_;
    double total_ = 0;
    int frames_ = 0;
};

} // namespace engine::sdl
