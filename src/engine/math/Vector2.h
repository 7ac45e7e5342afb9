/*
 * A pair of floats passed by value, with arithmetic, length, dot product and interpolation.
 * Lengths derive from sqrMagnitude(), and the compound operators reuse the binary ones. The free
 * functions after the struct forward to the static members, so callers can write dot(a, b) without
 * naming the type.
 */
#pragma once
// 2D vector for UI layout and input axes (+Y up).

#include <cmath>

#include "engine/math/MathUtil.h"

namespace ember {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s is not checked and gives infinities or NaN; normalized() tests the length before
    // dividing.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    // Exact comparison, so computed values are better compared with approxEqual.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors shorter than 1e-5 normalize to zero rather than to noise.
    Vector2 normalized() const {
        const float m = magnitude();
        // (3, 4) has length 5 and becomes (0.6, 0.8). A NaN length fails the test and also gives
        // zero.
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // A t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
        return a + (b - a) * t;
    }
    static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
};

constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

constexpr float dot(Vector2 a, Vector2 b) {
    return Vector2::dot(a, b);
}
inline float distance(Vector2 a, Vector2 b) {
    return Vector2::distance(a, b);
}
constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
    return Vector2::lerp(a, b, t);
}
constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) {
    return Vector2::lerpUnclamped(a, b, t);
}
// True when a and b are within eps of each other.
inline bool approxEqual(Vector2 a, Vector2 b, float eps = math::kEpsilon) {
    // eps bounds the distance, not the difference per component; comparing squares avoids a square
    // root.
    return (a - b).sqrMagnitude() <= eps * eps;
}

}  // namespace ember
