/*
 * Three floats passed by value, with the small operations inline and the longer ones declared here
 * and defined separately. The direction constants fix the axis meanings that cross products and
 * rotations build on. Squared length is the base for magnitude(), which normalized() and
 * distance() use in turn. After the struct, free functions forward to the static members and
 * overload the Vector2 ones of the same name, so unqualified calls pick the version by argument
 * type.
 */
#pragma once
// 3D vector in the engine's left-handed, Y-up frame: +X right, +Y up, +Z forward.

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector2.h"

namespace ember {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D value does not turn into a 3D one unnoticed.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // A zero s is not checked and gives infinities or NaN.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison; use approxEqual for computed values.
    constexpr bool operator==(const Vector3&) const = default;

    // Enough for comparing lengths without a square root, provided the limit is squared as well.
    // Components beyond about 1.8e19 overflow to infinity.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors shorter than 1e-5 normalize to zero rather than to noise.
    Vector3 normalized() const {
        const float m = magnitude();
        // The result is either unit length within rounding or exactly zero, so callers can detect
        // a missing direction with ==. (0, 3, 4) becomes (0, 0.6, 0.8).
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Same formula as in a right-handed frame, so cross(up, forward) == right here.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        // Swapping a and b negates the result. Its length is |a||b| times the sine of the angle
        // between them, hence zero for parallel vectors.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // A t outside [0, 1] continues along the line beyond a or b. At t = 1 rounding can leave the
    // result slightly off b.
    static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
    // Multiplies component by component; the result is a vector, unlike dot.
    static constexpr Vector3 scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Works per component, so the result can differ from both inputs: (1, 5, 0) and (2, 3, 0) give
    // (1, 3, 0).
    static constexpr Vector3 min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    // Per component like min; the same two inputs give (2, 5, 0). Together they yield the corners
    // of a box around two points.
    static constexpr Vector3 max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // normal must be unit length, otherwise the correction is scaled by its squared length.
    // Direction (1, -1, 0) on normal (0, 1, 0) has dot -1, so 2 is added to y and the result is
    // (1, 1, 0).
    static constexpr Vector3 reflect(Vector3 direction, Vector3 normal) {
        return direction - normal * (2.0f * dot(normal, direction));
    }

    // Steps from current towards target by at most maxDelta, never past it.
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
    // Unsigned angle in degrees, 0 when either vector is zero.
    static float angle(Vector3 from, Vector3 to);
    // Signed angle in degrees around axis; positive follows the rotation convention.
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // The part of v along onNormal, which need not be unit length; a near-zero onNormal gives
    // zero.
    static Vector3 project(Vector3 v, Vector3 onNormal);
    // What is left of v once its part along planeNormal is removed. A near-zero normal defines no
    // plane, so v comes back unchanged.
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
    // Shortens v but does not lengthen it: (3, 4, 0) with maxLength 2 becomes (1.2, 1.6, 0).
    static Vector3 clampMagnitude(Vector3 v, float maxLength);
    // Spring-like approach to target. Keep velocity between calls and pass the same variable back,
    // since it carries the motion from step to step. smoothTime and deltaTime share one time unit,
    // and a larger smoothTime gives a slower approach.
    static Vector3 smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = math::kInfinity);
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

constexpr float dot(Vector3 a, Vector3 b) {
    return Vector3::dot(a, b);
}
constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return Vector3::cross(a, b);
}
inline float distance(Vector3 a, Vector3 b) {
    return Vector3::distance(a, b);
}
// t is clamped to [0, 1] here; lerpUnclamped takes it as given.
constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return Vector3::lerp(a, b, t);
}
constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return Vector3::lerpUnclamped(a, b, t);
}
constexpr Vector3 scale(Vector3 a, Vector3 b) {
    return Vector3::scale(a, b);
}
constexpr Vector3 min(Vector3 a, Vector3 b) {
    return Vector3::min(a, b);
}
constexpr Vector3 max(Vector3 a, Vector3 b) {
    return Vector3::max(a, b);
}
constexpr Vector3 reflect(Vector3 direction, Vector3 normal) {
    return Vector3::reflect(direction, normal);
}
inline Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    return Vector3::moveTowards(current, target, maxDelta);
}
inline float angle(Vector3 from, Vector3 to) {
    return Vector3::angle(from, to);
}
inline Vector3 project(Vector3 v, Vector3 onNormal) {
    return Vector3::project(v, onNormal);
}
inline Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) {
    return Vector3::projectOnPlane(v, planeNormal);
}
inline Vector3 clampMagnitude(Vector3 v, float maxLength) {
    return Vector3::clampMagnitude(v, maxLength);
}
// True when a and b are within eps of each other.
inline bool approxEqual(Vector3 a, Vector3 b, float eps = math::kEpsilon) {
    // Measures straight-line distance, so with eps 0.1 a difference of (0.08, 0.08, 0) fails: its
    // length is 0.113.
    return (a - b).sqrMagnitude() <= eps * eps;
}

}  // namespace ember
