/*
 * The non-inline scalar helpers: wrapping, angles, stepping, rounding and a damped spring. The
 * angle functions rest on repeat, which brings a difference into one turn before the short way
 * round is picked, and the int conversions round as floats first and then share one saturating
 * cast.
 */
#include "engine/math/MathUtil.h"

#include <climits>

namespace ember::math {

namespace {

// Casting NaN or an out-of-range float to int is undefined behaviour, so those cases are handled
// before the cast.
int saturateToInt(float value) {
    if (std::isnan(value)) return 0;
    // INT_MAX is not representable as float; 2^31 is the first value past the range.
    if (value >= 2147483648.0f) return INT_MAX;
    // -2^31 is exactly representable and fits an int, hence the strict comparison.
    if (value < -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// floor rounds down, so negative input wraps upwards: repeat(-1, 3) is -1 + 3 = 2.
float repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; that is the wrap point.
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

// Wraps over a full there-and-back trip, then folds it: pingPong(5, 3) is 3 - |5 - 3| = 1.
float pingPong(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 10 to 350 the wrapped difference is 340, which becomes -20.
float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

// Returns target as given once within reach, but otherwise the result isn't wrapped: from 350
// towards 20 by 15 gives 365.
float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return moveTowards(current, current + delta, maxDelta);
}

float roundHalfEven(float value) {
    if (!std::isfinite(value)) return value;
    const float down = std::floor(value);
    const float frac = value - down;  // exact for floats
    if (frac < 0.5f) return down;
    if (frac > 0.5f) return down + 1.0f;
    // Only exact halves get here: 2.5 stays at 2, while 3.5 goes up to 4.
    const bool downIsEven = std::fmod(down, 2.0f) == 0.0f;
    const float r = downIsEven ? down : down + 1.0f;
    return r == 0.0f ? 0.0f : r;  // -0.5 rounds to plain zero
}

int roundToIntHalfEven(float value) {
    return saturateToInt(roundHalfEven(value));
}
int floorToInt(float value) {
    return saturateToInt(std::floor(value));
}
int ceilToInt(float value) {
    return saturateToInt(std::ceil(value));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Written as a negation so that NaN is turned away too.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Polynomial fit of exp(-x), accurate enough for frame-sized steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance is what caps the speed: the spring then aims at a nearer, temporary
    // target, and the real one is kept for the overshoot test.
    const float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace ember::math
