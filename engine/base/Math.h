#pragma once
// Vectors, quaternions and the axis convention: left-handed, y up, z forward; Euler angles in
// degrees applied about z, then x, then y. A turn of θ about y carries +z towards +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// Colours are four floats in 0..1.
using Color = glm::vec4;

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline const Quat kIdentityQuat{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation of Euler degrees (x, y, z): about z first, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
// The inverse, each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that turns +z onto forward with up kept as close to upwards as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

// Rectangle in pixels or in normalised units; origin at the bottom left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};

float lerp(float a, float b, float t);
float clamp01(float v);
// Angle in degrees moved into [0, 360).
float wrapDegrees(float degrees);

} // namespace engine
