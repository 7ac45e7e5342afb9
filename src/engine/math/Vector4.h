/*
 * Four floats with component-wise arithmetic and a dot product. Conversion from and to Vector3
 * leaves the meaning of w to the caller: it is passed in explicitly and dropped again without a
 * division.
 */
#pragma once
// Homogeneous 4D vector, mostly for clip-space positions and matrix columns.

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

namespace ember {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // By homogeneous convention w = 1 marks a point, which translation moves, and w = 0 a
    // direction, which it does not.
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // For a clip-space position, the divide by w has to be done separately.
    constexpr Vector3 xyz() const { return {x, y, z}; }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr bool operator==(const Vector4&) const = default;

    static constexpr float dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
};

constexpr Vector4 operator*(float s, Vector4 v) {
    return v * s;
}
constexpr float dot(Vector4 a, Vector4 b) {
    return Vector4::dot(a, b);
}

inline bool approxEqual(Vector4 a, Vector4 b, float eps = math::kEpsilon) {
    const Vector4 d = a - b;
    // w counts towards the distance like the other components.
    return dot(d, d) <= eps * eps;
}

}  // namespace ember
