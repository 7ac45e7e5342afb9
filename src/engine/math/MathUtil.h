#pragma once
// Scalar helpers shared by gameplay, animation and UI code. Angles are in degrees.

#include <cmath>
#include <limits>

namespace ember::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Default tolerance for approximate comparisons throughout the math library.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr float clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr int clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
constexpr float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

// Where value lies between a and b as a clamped 0..1 fraction; 0 when a == b.
constexpr float inverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : clamp01((value - a) / (b - a));
}

// Wraps t into [0, length); length must be positive.
float repeat(float t, float length);
// Bounces t between 0 and length.
float pingPong(float t, float length);

// Shortest signed difference from current to target, in (-180, 180].
float deltaAngle(float current, float target);
// Lerp between angles that goes the short way round, with clamped t.
float lerpAngle(float a, float b, float t);

float moveTowards(float current, float target, float maxDelta);
// Like moveTowards, but wraps correctly around 360.
float moveTowardsAngle(float current, float target, float maxDelta);

// Hermite-smoothed interpolation between from and to (t is clamped).
constexpr float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// 1 for zero and positive values, as ported game code expects.
constexpr float sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// Equal within kEpsilon, relative to the magnitude once values exceed 1.
inline bool approximately(float a, float b) {
    const float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= kEpsilon * scale;
}

// Rounds halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2) regardless of
// the floating point environment.
float roundHalfEven(float value);
// Conversions to int saturate at the int range; NaN becomes 0.
int roundToIntHalfEven(float value);
int floorToInt(float value);
int ceilToInt(float value);

// Critically damped spring towards target; velocity is carried between calls. maxSpeed
// caps the approach speed. A non-positive deltaTime leaves everything unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

}  // namespace ember::math
