#pragma once
// Unit quaternion rotations. q * v rotates v; q1 * q2 applies q2 first, then q1.
// Angles are degrees. Euler triples are (pitch about X, yaw about Y, roll about Z),
// applied roll first, then pitch, then yaw.

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

namespace ember {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // euler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quaternion euler(float pitch, float yaw, float roll);
    static Quaternion euler(Vector3 angles) { return euler(angles.x, angles.y, angles.z); }
    // The (pitch, yaw, roll) that euler() turns back into this rotation, each in [0, 360).
    // At straight up/down pitch the roll is folded into yaw and returned as 0.
    Vector3 eulerAngles() const;

    // Positive angles turn +Z towards +X about up, +Z towards -Y about right and +X towards
    // +Y about forward. A zero axis gives identity.
    static Quaternion angleAxis(float degrees, Vector3 axis);
    void toAngleAxis(float& degrees, Vector3& axis) const;

    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    // Zero forward gives identity; forward parallel to up turns forward the shortest way.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation taking direction from onto direction to.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);

    // Inverse of any non-zero quaternion; for unit ones this is the conjugate.
    Quaternion inverse() const;
    // Unit length; a zero quaternion gives identity.
    Quaternion normalized() const;
    void normalize() { *this = normalized(); }

    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, in [0, 180].
    static float angle(Quaternion a, Quaternion b);

    // Interpolations take the short way round and return unit quaternions.
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegrees, never past it.
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v + 2w(u x v) + 2u x (u x v), u being the vector part.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    Quaternion& operator*=(Quaternion o) { return *this = *this * o; }

    // Exact component comparison; use approxEqual to compare rotations.
    constexpr bool operator==(const Quaternion&) const = default;
};

constexpr float dot(Quaternion a, Quaternion b) {
    return Quaternion::dot(a, b);
}
inline float angle(Quaternion a, Quaternion b) {
    return Quaternion::angle(a, b);
}

// True when a and b are the same rotation within eps per component; q and -q are equal.
bool approxEqual(Quaternion a, Quaternion b, float eps = math::kEpsilon);

}  // namespace ember
