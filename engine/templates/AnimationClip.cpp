/*
 * Samples a track at a given time: outside the keys the end values hold, between them neighbouring
 * values blend or step.
 */
#include "engine/templates/AnimationClip.h"

#include <algorithm>

namespace engine {

Vec4 AnimationTrack::sample(float t) const {
    if (times.empty()) return Vec4(0.0f);
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Needs ascending times. Here 1 <= k < size: with times 0, 0.5, 1 and t = 0.25, k is 1 and f
    // is 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const std::size_t k = static_cast<std::size_t>(it - times.begin());
    if (property == AnimatedProperty::Active) return values[k - 1];
    const float span = times[k] - times[k - 1];
    const float f = span > 0 ? (t - times[k - 1]) / span : 1.0f;
    return glm::mix(values[k - 1], values[k], f);
}

} // namespace engine
