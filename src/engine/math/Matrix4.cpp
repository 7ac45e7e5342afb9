/*
 * Builds the transform, projection and view matrices and applies, multiplies and inverts them.
 * Points are column vectors, so in a * b the right-hand matrix acts first, and a chain reads
 * projection * view * model. Builders start from identity or zero and fill in only the elements
 * that differ. Bad projection parameters throw, whereas a matrix that can't be inverted yields
 * zero() for the caller to check.
 */
#include "engine/math/Matrix4.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ember {

namespace {

std::string num(float v) {
    return std::to_string(v);
}

}  // namespace

// Elements 12 to 14 are the top three rows of the last column, which multiplies w: points move,
// and directions with w = 0 don't.
Matrix4 Matrix4::translate(Vector3 t) {
    Matrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4 Matrix4::rotate(Quaternion q) {
    const float n = Quaternion::dot(q, q);
    // Dividing by the squared length makes a non-unit quaternion give a pure rotation without
    // scaling. A zero quaternion gets s = 0 and so yields identity. For 90 degrees about z, zz and
    // wz both come to 1, and the x axis maps to +y.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    Matrix4 r;
    r(0, 0) = 1.0f - (yy + zz);
    r(0, 1) = xy - wz;
    r(0, 2) = xz + wy;
    r(1, 0) = xy + wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(1, 2) = yz - wx;
    r(2, 0) = xz - wy;
    r(2, 1) = yz + wx;
    r(2, 2) = 1.0f - (xx + yy);
    return r;
}

// A zero component makes the matrix singular, so inverse() then returns zero().
Matrix4 Matrix4::scale(Vector3 s) {
    Matrix4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

// Scaling the columns of the rotation equals rotate * scale, and setting the last column equals
// multiplying by translate on the left, so no full matrix products are needed.
Matrix4 Matrix4::trs(Vector3 position, Quaternion rotation, Vector3 s) {
    Matrix4 r = rotate(rotation);
    for (int c = 0; c < 3; ++c) {
        const float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
        for (int row = 0; row < 3; ++row) r(row, c) *= k;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4 Matrix4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // The checks are negated comparisons so that NaN fails them and throws as well.
    if (!(fovYDegrees > 0.0f && fovYDegrees < 180.0f))
        throw std::invalid_argument("perspective: fovY must be in (0, 180) degrees, got " +
                                    num(fovYDegrees));
    if (!(aspect > 0.0f))
        throw std::invalid_argument("perspective: aspect must be positive, got " + num(aspect));
    if (!(nearPlane > 0.0f))
        throw std::invalid_argument("perspective: near must be positive, got " + num(nearPlane));
    if (!(farPlane > nearPlane))
        throw std::invalid_argument("perspective: far (" + num(farPlane) +
                                    ") must be greater than near (" + num(nearPlane) + ")");
    const float f = 1.0f / std::tan(fovYDegrees * math::kDeg2Rad * 0.5f);
    const float depth = farPlane - nearPlane;
    // Starts from zero, not identity, because element (3, 3) must be 0 for clip w to be view z
    // alone.
    Matrix4 r = zero();
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // View z (positive in front) becomes clip w, so no handedness flip is needed.
    r(2, 2) = (farPlane + nearPlane) / depth;
    // With near 1 and far 3 the two depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    r(2, 3) = -2.0f * farPlane * nearPlane / depth;
    r(3, 2) = 1.0f;
    return r;
}

// Only equal bounds are rejected, since they would divide by zero. Swapped bounds are accepted and
// mirror that axis, which allows a y-down view by passing bottom greater than top.
Matrix4 Matrix4::orthographic(float left, float right, float bottom, float top, float nearPlane,
                              float farPlane) {
    if (left == right)
        throw std::invalid_argument("orthographic: left and right are both " + num(left));
    if (bottom == top)
        throw std::invalid_argument("orthographic: bottom and top are both " + num(bottom));
    if (nearPlane == farPlane)
        throw std::invalid_argument("orthographic: near and far are both " + num(nearPlane));
    Matrix4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (farPlane - nearPlane);
    // Moves the middle of the range to 0: for 0 to 800 the scale is 0.0025 and the offset -1, so 0
    // maps to -1 and 800 to 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4 Matrix4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // Same basis as the camera's world rotation, so the view is its exact inverse.
    const Quaternion q = Quaternion::lookRotation(target - eye, up);
    const Vector3 r = q * Vector3::right();
    const Vector3 u = q * Vector3::up();
    const Vector3 f = q * Vector3::forward();
    Matrix4 v;
    // The camera's axes go into the rows, which transposes the rotation and thereby inverts it.
    v(0, 0) = r.x;
    v(0, 1) = r.y;
    v(0, 2) = r.z;
    v(1, 0) = u.x;
    v(1, 1) = u.y;
    v(1, 2) = u.z;
    v(2, 0) = f.x;
    v(2, 1) = f.y;
    v(2, 2) = f.z;
    // The offset is the eye position in the rotated axes, negated. An eye at (0, 0, -5) looking at
    // the origin gives 5 in the z row, so the origin lands 5 in front of the camera.
    v(0, 3) = -Vector3::dot(r, eye);
    v(1, 3) = -Vector3::dot(u, eye);
    v(2, 3) = -Vector3::dot(f, eye);
    return v;
}

// Accumulates into a zero matrix, one result column at a time. The inner loop runs down a column
// because that is how the elements lie in memory.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r = zero();
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) {
            const float b = o(k, c);
            for (int row = 0; row < 4; ++row) r(row, c) += (*this)(row, k) * b;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    return column(0) * v.x + column(1) * v.y + column(2) * v.z + column(3) * v.w;
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    const Vector4 h = *this * Vector4(p, 1.0f);
    // A w of 0 can't be divided by, so the undivided xyz is returned; for a w of 1 the division
    // would change nothing.
    if (h.w == 0.0f || h.w == 1.0f) return h.xyz();
    return h.xyz() / h.w;
}

// Correct only while the bottom row is 0, 0, 0, 1, because w is neither computed nor divided by;
// use multiplyPoint for projections.
Vector3 Matrix4::multiplyPoint3x4(Vector3 p) const {
    return multiplyVector(p) + translation();
}

// Uses the upper 3x3 part as it stands, so scale in the matrix changes the vector's length. Under
// non-uniform scale, surface normals don't stay perpendicular this way.
Vector3 Matrix4::multiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

namespace {

// Cofactors of a 4x4 matrix in column-major order, computed in double so that inverting
// model and view matrices with large translations keeps its precision.
struct Cofactors {
    // Stored already transposed (the adjugate), so dividing by det gives the inverse directly.
    std::array<double, 16> inv{};
    double det = 0.0;
};

// Each entry is the signed 3x3 determinant left after striking out one row and one column. The
// indices are column-major, so inv[4], at row 0 and column 1 of the result, leaves out row 1 and
// column 0 of the input.
Cofactors cofactors(const std::array<float, 16>& f) {
    std::array<double, 16> a{};
    for (size_t i = 0; i < 16; ++i) a[i] = f[i];
    Cofactors c;
    auto& inv = c.inv;
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing cofactors computed above instead of working out the
    // determinant separately.
    c.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    return c;
}

}  // namespace

// Narrowing to float can turn a tiny determinant into 0: a uniform scale of 1e-16 has 1e-48, below
// the float range. inverse() tests the double instead and still inverts that matrix, so don't use
// this result to predict whether it will succeed.
float Matrix4::determinant() const {
    return static_cast<float>(cofactors(m).det);
}

Matrix4 Matrix4::inverse() const {
    const Cofactors c = cofactors(m);
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix is still
    // divided through and can give very large elements.
    if (c.det == 0.0 || !std::isfinite(c.det)) return zero();
    Matrix4 r;
    for (size_t i = 0; i < 16; ++i) r.m[i] = static_cast<float>(c.inv[i] / c.det);
    return r;
}

Matrix4 Matrix4::transpose() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

// The tolerance is absolute for each element, unlike math::approximately, so matrices with large
// translations may need a larger eps. A difference of exactly eps still passes.
bool approxEqual(const Matrix4& a, const Matrix4& b, float eps) {
    for (size_t i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    return true;
}

}  // namespace ember
