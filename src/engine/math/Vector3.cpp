/*
 * Holds the Vector3 operations that need more than a line or two: stepping, angles, projection,
 * length limits and damped motion. Nothing is stored between calls; smoothDamp keeps its state in
 * the velocity its caller passes in.
 */
#include "engine/math/Vector3.h"

namespace ember {

namespace {
// Below this squared length a direction is meaningless.
constexpr float kTinySqr = 1e-15f;
}  // namespace

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 delta = target - current;
    const float dist = delta.magnitude();
    // The zero test matters when maxDelta is negative, where the first test fails and the division
    // below would be by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + delta * (maxDelta / dist);
}

float Vector3::angle(Vector3 from, Vector3 to) {
    // atan2 keeps precision for nearly parallel vectors where acos(dot) does not.
    return std::atan2(cross(from, to).magnitude(), dot(from, to)) * math::kRad2Deg;
}

float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = angle(from, to);
    // Only the sign of the dot product counts, so axis may have any length. Forward to right about
    // up gives +90.
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < kTinySqr) return zero();
    return onNormal * (dot(v, onNormal) / sqr);
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = planeNormal.sqrMagnitude();
    if (sqr < kTinySqr) return v;
    return v - planeNormal * (dot(v, planeNormal) / sqr);
}

Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // An infinite maxLength lets v through, which leaves smoothDamp without a speed limit.
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

Vector3 Vector3::smoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    // Written as a negation so that a NaN deltaTime is rejected too; velocity stays untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x): x = 1 gives 1 / 2.715 = 0.3683, against 0.3679.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    // target is moved below when the distance is clamped, so the overshoot test needs the real
    // one.
    const Vector3 originalTarget = target;
    const Vector3 change = clampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;

    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = target + (change + temp) * decay;

    // Passing the target means the spring would overshoot: stop on it instead.
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero();
    }
    return output;
}

}  // namespace ember
