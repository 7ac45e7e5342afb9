#pragma once
// Column-major 4x4 matrix acting on column vectors (M * v), laid out as OpenGL expects.
// Projection helpers map our left-handed view space (camera looking down +Z) to OpenGL
// clip space with NDC z in [-1, 1].

#include <array>

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace ember {

struct Matrix4 {
    // m[column * 4 + row]. Default construction gives identity.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 identity() { return {}; }
    static constexpr Matrix4 zero() {
        Matrix4 r;
        r.m.fill(0.0f);
        return r;
    }
    // Columns are given in order.
    static constexpr Matrix4 fromColumns(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3) {
        Matrix4 r;
        r.setColumn(0, c0);
        r.setColumn(1, c1);
        r.setColumn(2, c2);
        r.setColumn(3, c3);
        return r;
    }

    constexpr float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    constexpr float operator()(int row, int col) const {
        return m[static_cast<size_t>(col * 4 + row)];
    }
    constexpr Vector4 column(int c) const {
        return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)};
    }
    constexpr Vector4 row(int r) const {
        return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)};
    }
    constexpr void setColumn(int c, Vector4 v) {
        (*this)(0, c) = v.x;
        (*this)(1, c) = v.y;
        (*this)(2, c) = v.z;
        (*this)(3, c) = v.w;
    }

    // For glUniformMatrix4fv with transpose = GL_FALSE.
    const float* data() const { return m.data(); }
    float* data() { return m.data(); }

    static Matrix4 translate(Vector3 t);
    static Matrix4 rotate(Quaternion q);
    static Matrix4 scale(Vector3 s);
    // Scale first, then rotate, then translate.
    static Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale);

    // Throws std::invalid_argument naming the bad parameter when the frustum is empty.
    static Matrix4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane);
    // View matrix of a camera at eye looking at target; target == eye looks down +Z.
    static Matrix4 lookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;

    // Full projective transform: divides by w unless w is 0.
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transform ignoring the bottom row; cheaper for model matrices.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    // Direction transform: no translation.
    Vector3 multiplyVector(Vector3 v) const;

    constexpr Vector3 translation() const { return {m[12], m[13], m[14]}; }

    float determinant() const;
    // General inverse; a singular matrix gives zero().
    Matrix4 inverse() const;
    Matrix4 transpose() const;

    bool operator==(const Matrix4&) const = default;
};

bool approxEqual(const Matrix4& a, const Matrix4& b, float eps = math::kEpsilon);

}  // namespace ember
