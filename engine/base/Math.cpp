#include "engine/base/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat quatFromEuler(const Vec3& d) {
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod can land on 360 after the addition for tiny negatives
    return w >= 360.0f ? 0.0f : w;
}

// R = Ry * Rx * Rz, so m[1][2] (row 1, column 2) is -sin(x); glm indexes [column][row].
Vec3 eulerFromQuat(const Quat& q) {
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return kIdentityQuat;
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f)
        r = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f); // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace engine
