/*
 * Builds rotations from Euler angles, an axis and angle, or directions, reads them back, and
 * blends between them. Matrix and half-angle work is done mainly in double and narrowed to float
 * at the end. normalized() underlies much of the rest and turns a near-zero quaternion into
 * identity, so degenerate input gives a usable rotation. lookRotation falls back on
 * fromToRotation, which falls back on angleAxis for opposite directions. slerpUnclamped hands
 * close inputs to lerpUnclamped, and rotateTowards turns a limit in degrees into a slerp fraction.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace ember {

namespace {

constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

// Wraps degrees into [0, 360) after the cast to float, which can round 359.99... up.
float wrapDegrees(double degrees) {
    // fmod keeps the sign of its input, so -390 becomes -30 here and the next line lifts it to
    // 330.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;
    return f + 0.0f;  // no negative zero
}

Quaternion scaled(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion added(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Rotation whose matrix has the given orthonormal columns (right, up, forward).
Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
    // mRC is row R, column C, so the three vectors fill the matrix column by column.
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    double x, y, z, w;
    // For a rotation the trace is 4w*w - 1, so a positive trace means |w| > 0.5. Then s is 4|w|
    // and the divisions are far from zero. Identity has trace 3, s = 4 and w = 1.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // With a small w, divide by the largest of x, y and z instead, found from the largest
        // diagonal entry. A half turn about X has the diagonal (1, -1, -1), giving s = 4, x = 1
        // and w = 0.
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                      static_cast<float>(w))
        .normalized();
}

}  // namespace

Quaternion Quaternion::euler(float pitch, float yaw, float roll) {
    // A quaternion stores the sine and cosine of half the turn: yaw 90 alone gives hy = 45 degrees
    // and (0, 0.7071, 0, 0.7071).
    const double hx = pitch * kDeg2RadD * 0.5, hy = yaw * kDeg2RadD * 0.5,
                 hz = roll * kDeg2RadD * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // Expanded yaw * pitch * roll.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz),
            static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz),
            static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix formulas below hold for unit length only.
    const Quaternion q = normalized();
    const double x2 = q.x, y2 = q.y, z2 = q.z, w2 = q.w;
    // Entries of R = Ry(yaw) Rx(pitch) Rz(roll) (row, column).
    const double r00 = 1.0 - 2.0 * (y2 * y2 + z2 * z2), r01 = 2.0 * (x2 * y2 - w2 * z2);
    const double r10 = 2.0 * (x2 * y2 + w2 * z2), r11 = 1.0 - 2.0 * (x2 * x2 + z2 * z2);
    const double r12 = 2.0 * (y2 * z2 - w2 * x2);
    const double r20 = 2.0 * (x2 * z2 - w2 * y2), r21 = 2.0 * (y2 * z2 + w2 * x2);
    // Row 1 is (cos p sin r, cos p cos r, -sin p): roll and an accurate pitch even near +-90.
    const double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
    // cosPitch is not negative, so pitch lies in [-90, 90] before wrapping and -30 is returned as
    // 330. euler(120, 0, 0) therefore reads back as (60, 180, 180), another triple for the same
    // rotation.
    const double pitch = std::atan2(-r12, cosPitch);
    // Below float noise the roll is meaningless: report it as 0 and let yaw carry it.
    const double roll = cosPitch < 1e-6 ? 0.0 : std::atan2(r10, r11);
    // Yaw from R * Rz(-roll) = Ry(yaw) Rx(pitch) uses only large entries, so it absorbs
    // any error in roll near straight up/down.
    const double cr = std::cos(roll), sr = std::sin(roll);
    // With the roll undone, the first column is (cos yaw, 0, -sin yaw), which does not shrink as
    // pitch nears 90.
    const double yaw = std::atan2(-(r20 * cr - r21 * sr), r00 * cr - r01 * sr);
    return {wrapDegrees(pitch * kRad2DegD), wrapDegrees(yaw * kRad2DegD),
            wrapDegrees(roll * kRad2DegD)};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // The exact comparison works because normalized() returns exactly zero for axes that are too
    // short.
    if (n == Vector3::zero()) return identity();
    const double half = degrees * kDeg2RadD * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    const Quaternion q = normalized();
    const Vector3 v{q.x, q.y, q.z};
    const float len = v.magnitude();
    // The result spans 0 to 360 and is not reduced to the short way round: a negative w gives more
    // than 180 degrees.
    degrees = 2.0f * std::atan2(len, q.w) * math::kRad2Deg;
    axis = len > 1e-7f ? v / len : Vector3::right();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    const Vector3 r = Vector3::cross(up.normalized(), f);
    // The cross product of unit vectors has the sine of their angle as its length, so this catches
    // forward within about 1e-5 radians of up or its opposite. A zero up lands here too.
    if (r.sqrMagnitude() < 1e-10f) return fromToRotation(Vector3::forward(), f);
    const Vector3 rn = r.normalized();
    // The up argument only settles the turn about f; the real up is rebuilt perpendicular to f and
    // rn.
    return fromBasis(rn, Vector3::cross(f, rn), f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::dot(a, b);
    // Near a half turn both the cross product and 1 + d approach zero, and normalizing them would
    // give an arbitrary axis.
    if (d < -0.999999f) {
        // Opposite: any axis perpendicular to a does; prefer one that keeps up level.
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        // When a lies along right the first cross product vanishes, but up is then perpendicular
        // to a.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::cross(a, b);
    // For an angle t, |c| = sin t = 2 sin(t/2) cos(t/2) and 1 + d = 2 cos(t/2) squared.
    // Normalizing removes the common factor and leaves the half-angle form without trigonometry.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::inverse() const {
    const float n = dot(*this, *this);
    if (n == 0.0f) return identity();
    // n is the squared length, so (0, 0, 0, 2) inverts to (0, 0, 0, 0.5).
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    if (n < 1e-12f) return identity();
    return scaled(*this, 1.0f / n);
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation stays accurate for tiny angles, unlike acos(dot).
    const Quaternion rel = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    const float v = Vector3(rel.x, rel.y, rel.z).magnitude();
    // Scaling a or b scales v and rel.w alike and cancels out. fabs treats q and -q as one
    // rotation, which limits the result to 180.
    return 2.0f * std::atan2(v, std::fabs(rel.w)) * math::kRad2Deg;
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerpUnclamped(a, b, math::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.normalized();
    b = b.normalized();
    double d = dot(a, b);
    // b and -b are the same rotation; the one with a positive dot product lies on the shorter arc.
    if (d < 0.0) {
        b = scaled(b, -1.0f);
        d = -d;
    }
    // 0.9995 corresponds to rotations about 3.6 degrees apart. This also keeps a dot product
    // rounded above 1 away from acos.
    if (d > 0.9995) return lerpUnclamped(a, b, t);  // nearly equal: sin(theta) ~ 0
    const double theta = std::acos(d);
    const double sinTheta = std::sin(theta);
    // For rotations 90 degrees apart theta is 45 degrees, so at t = 0.5 both weights are 0.5412.
    const float wa = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
    const float wb = static_cast<float>(std::sin(t * theta) / sinTheta);
    return added(scaled(a, wa), scaled(b, wb)).normalized();
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}

// Unlike slerpUnclamped, the inputs are not normalized first, so a longer one pulls the blend
// towards itself.
Quaternion Quaternion::lerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (dot(a, b) < 0.0f) b = scaled(b, -1.0f);
    return added(scaled(a, 1.0f - t), scaled(b, t)).normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float total = angle(from, to);
    if (total == 0.0f) return to;
    // With 90 degrees to go and maxDegrees 30, t is 1/3. A negative maxDegrees gives a negative t
    // and turns away from to.
    return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / total));
}

bool approxEqual(Quaternion a, Quaternion b, float eps) {
    const auto maxDiff = [](Quaternion p, Quaternion q, float s) {
        return std::fmax(std::fmax(std::fabs(p.x - s * q.x), std::fabs(p.y - s * q.y)),
                         std::fmax(std::fabs(p.z - s * q.z), std::fabs(p.w - s * q.w)));
    };
    // The sign is flipped for the whole quaternion at once, so components cannot match with mixed
    // signs.
    return std::fmin(maxDiff(a, b, 1.0f), maxDiff(a, b, -1.0f)) <= eps;
}

}  // namespace ember
