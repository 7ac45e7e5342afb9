/*
 * Answers ray, swept-sphere and overlap queries against boxes, spheres and capsules. The public
 * functions pick a helper by the shape's kind: boxes are tested in their own frame, where they are
 * axis-aligned, and capsules as a segment with a radius. Sphere casts reduce to ray casts against
 * a shape grown by the sphere's radius. Directions must have unit length, since the sphere and
 * capsule equations leave out their length. A cast that starts inside a shape misses, and a missed
 * cast leaves the caller's Hit untouched.
 */
#include "engine/physics/ShapeTests.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ember::shapes {
namespace {

// Stands for "no hit yet" when looking for the nearest hit, and for an unbounded interval in the
// slab test.
constexpr float kHuge = std::numeric_limits<float>::max();

// Lets loops run over the axes by index; an index other than 0 or 1 gives z.
float& at(Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float at(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vector3 unit(int axis) {
    Vector3 v = Vector3::zero();
    at(v, axis) = 1;
    return v;
}

Vector3 closestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A segment of no length would divide by zero below; its only point is a.
    if (len2 <= 0) return a;
    // The clamp keeps the result between the ends: with a at 0 and b at 4 on x, a point at x = 6
    // gives 24 / 16 = 1.5, cut to 1, which is b.
    const float s = std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

// Squared distance between segments p1q1 and p2q2 (closest points of two segments).
float segmentSegmentDistance2(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                              const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0, t = 0;
    // Segments shorter than eps are treated as points, because their squared lengths are divisors
    // below.
    if (a <= eps && e <= eps) return r.sqrMagnitude();
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = dot(d1, d2);
            const float denom = a * e - b * b;
            // The denominator vanishes for parallel segments. Any s serves as a start then, so 0
            // is taken and t is solved from it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When the best t lies beyond an end of the second segment, t is fixed at that end and
            // s is solved again for it; keeping the old s could overstate the distance.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

// Slab test against the box [-h, h] in its own frame. Misses when the origin is inside.
bool rayLocalBox(const Vector3& o, const Vector3& d, const Vector3& h, float maxT, float& t,
                 Vector3& normal) {
    float tmin = -kHuge, tmax = kHuge;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        const float oi = at(o, i), di = at(d, i), hi = at(h, i);
        // A ray parallel to this pair of faces never crosses them, so it either stays between them
        // throughout or misses. This also avoids dividing by zero.
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        const float inv = 1.0f / di;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box once it has entered all three slabs, so the latest entry
        // counts and its axis gives the face. From x = -5 towards +x with half extent 1, t1 is 4,
        // t2 is 6 and the normal is -x.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = di > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative tmin means the origin is inside or the box lies behind. The axis stays -1 only if
    // the direction is nearly zero on every axis.
    if (axis < 0 || tmin < 0 || tmin > maxT) return false;
    t = tmin;
    normal = unit(axis) * sign;
    return true;
}

bool raySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float maxT,
               float& t) {
    const Vector3 oc = o - c;
    const float cc = oc.sqrMagnitude() - r * r;
    if (cc < 0) return false;  // inside
    // Solves t * t + 2 * b * t + cc = 0, which holds only for a unit direction. From 5 away,
    // heading at a sphere of radius 1: cc = 24, b = -5, disc = 1 and hit = 4.
    const float b = dot(oc, d);
    const float disc = b * b - cc;
    if (disc < 0) return false;
    const float hit = -b - std::sqrt(disc);
    if (hit < 0 || hit > maxT) return false;
    t = hit;
    return true;
}

// The first entry into a capsule is the first entry into one of its cap spheres or into
// the side of its cylinder; a ray entering through a flat end is already inside a cap.
bool rayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r,
                float maxT, float& t) {
    // Checked against the whole capsule, since an origin in the cylinder can lie outside both cap
    // spheres and would otherwise report a hit on a cap from within.
    if ((o - closestOnSegment(o, a, b)).sqrMagnitude() < r * r) return false;
    float best = kHuge, ts = 0;
    if (raySphere(o, d, a, r, maxT, ts)) best = ts;
    if (raySphere(o, d, b, r, maxT, ts)) best = std::min(best, ts);
    const Vector3 ba = b - a, oa = o - a;
    const float baba = ba.sqrMagnitude();
    // With both ends in one place the capsule is a sphere, which the cap tests have already
    // covered.
    if (baba > 1e-12f) {
        const float bard = dot(ba, d), baoa = dot(ba, oa), rdoa = dot(d, oa),
                    oaoa = oa.sqrMagnitude();
        const float qa = baba - bard * bard;
        const float qb = baba * rdoa - baoa * bard;
        const float qc = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = qb * qb - qa * qc;
        // qa is near zero when the ray runs along the axis; it can then enter only through a cap.
        // A negative h means it passes the endless cylinder by.
        if (qa > 1e-12f && h >= 0) {
            const float tc = (-qb - std::sqrt(h)) / qa;
            // y is the hit's position along the axis scaled by the segment length, so 0 to baba
            // means between the ends. Hits beyond belong to the caps.
            const float y = baoa + tc * bard;
            if (tc >= 0 && tc <= maxT && y > 0 && y < baba) best = std::min(best, tc);
        }
    }
    if (best == kHuge) return false;
    t = best;
    return true;
}

Vector3 capsuleNormal(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 n = (p - closestOnSegment(p, a, b)).normalized();
    // A point on the segment itself has no outward direction, so up is used.
    return n == Vector3::zero() ? Vector3::up() : n;
}

float localBoxDistance2(const Vector3& p, const Vector3& h) {
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float v = at(p, i), e = at(h, i);
        // How far the point sticks out past the faces on this axis, 0 between them. For half
        // extents of 1, the point (3, 0, 2) gives 4 + 0 + 1 = 5.
        const float excess = v < -e ? -e - v : (v > e ? v - e : 0.0f);
        d2 += excess * excess;
    }
    return d2;
}

Vector3 clampToBox(Vector3 p, const Vector3& h) {
    for (int i = 0; i < 3; ++i) at(p, i) = std::clamp(at(p, i), -at(h, i), at(h, i));
    return p;
}

// Squared distance from a segment (box frame) to the box. The squared distance to a convex
// set is convex along the segment, so a golden-section search finds its minimum.
bool segmentTouchesLocalBox(const Vector3& a, const Vector3& b, const Vector3& h, float r) {
    const float r2 = r * r;
    auto f = [&](float s) { return localBoxDistance2(a + (b - a) * s, h); };
    float lo = 0, hi = 1;
    // The ends are tried here because the search only samples points between them.
    if (f(lo) <= r2 || f(hi) <= r2) return true;
    // With the golden ratio, one of the two inner samples lands where the next round needs it, so
    // each round evaluates f just once more.
    constexpr float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 <= r2 || f2 <= r2) return true;
        // By convexity a minimum lies on the side of the smaller sample, so the part beyond the
        // larger one can be dropped.
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
        // The interval shrinks to 0.618 of its length each round and gets below this limit after
        // about 24 rounds, well before the cap of 40.
        if (hi - lo < 1e-5f) break;
    }
    return std::min(f1, f2) <= r2;
}

// Separating axis test: two boxes are apart exactly when their projections leave a gap on one of
// 15 axes, namely three face normals of each box and nine cross products of their edges. The first
// gap found ends the test.
bool boxBox(const Geom& a, const Geom& b) {
    Vector3 au[3], bu[3];
    for (int i = 0; i < 3; ++i) {
        au[i] = a.rotation * unit(i);
        bu[i] = b.rotation * unit(i);
    }
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = dot(au[i], bu[j]);
            // When two edges are parallel their cross product is almost zero, and rounding alone
            // could look like a gap. The small padding prevents that, at the price of counting
            // boxes a hair apart as overlapping.
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    const Vector3 d = b.center - a.center;
    const float t[3] = {dot(d, au[0]), dot(d, au[1]), dot(d, au[2])};
    const float ae[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float be[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ae[i];
        // Half the width of b as seen along a's axis i. For aligned boxes with half extents of 1,
        // centres 2.5 apart exceed 1 + 1 and are separate; exactly 2 apart still counts as
        // touching.
        rb = be[0] * AbsR[i][0] + be[1] * AbsR[i][1] + be[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ae[0] * AbsR[0][j] + ae[1] * AbsR[1][j] + ae[2] * AbsR[2][j];
        rb = be[j];
        // The offset t is in a's frame, so R's column j projects it onto b's axis j.
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The nine edge-edge axes A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ae[i1] * AbsR[i2][j] + ae[i2] * AbsR[i1][j];
            rb = be[j1] * AbsR[i][j2] + be[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

// The segment ends are the centres of the caps; the radius comes on top, so a capsule is 2 *
// (halfSegment + radius) long.
Vector3 Geom::segmentA() const {
    return center - rotation * (unit(axis) * halfSegment);
}
Vector3 Geom::segmentB() const {
    return center + rotation * (unit(axis) * halfSegment);
}

void Geom::bounds(Vector3& min, Vector3& max) const {
    Vector3 e;
    switch (kind) {
        case Kind::Box: {
            const Vector3 u[3] = {rotation * unit(0), rotation * unit(1), rotation * unit(2)};
            // Each world axis sums what the three turned box axes reach along it. A box with half
            // extents of 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 on x.
            e = {std::fabs(u[0].x) * halfExtents.x + std::fabs(u[1].x) * halfExtents.y +
                     std::fabs(u[2].x) * halfExtents.z,
                 std::fabs(u[0].y) * halfExtents.x + std::fabs(u[1].y) * halfExtents.y +
                     std::fabs(u[2].y) * halfExtents.z,
                 std::fabs(u[0].z) * halfExtents.x + std::fabs(u[1].z) * halfExtents.y +
                     std::fabs(u[2].z) * halfExtents.z};
            break;
        }
        case Kind::Sphere:
            e = {radius, radius, radius};
            break;
        case Kind::Capsule: {
            const Vector3 s = rotation * (unit(axis) * halfSegment);
            e = {std::fabs(s.x) + radius, std::fabs(s.y) + radius, std::fabs(s.z) + radius};
            break;
        }
    }
    min = center - e;
    max = center + e;
}

// A point inside a box comes back unchanged, but one inside a sphere is moved out to its surface.
// For a capsule the result lies one radius away from the segment.
Vector3 Geom::closestPoint(const Vector3& p) const {
    switch (kind) {
        case Kind::Box:
            return center + rotation * clampToBox(inverseRotation * (p - center), halfExtents);
        case Kind::Sphere: {
            const Vector3 n = (p - center).normalized();
            return center + (n == Vector3::zero() ? Vector3::up() : n) * radius;
        }
        case Kind::Capsule: {
            const Vector3 a = segmentA(), b = segmentB();
            return closestOnSegment(p, a, b) + capsuleNormal(p, a, b) * radius;
        }
    }
    return center;
}

bool raycast(const Geom& g, const Vector3& origin, const Vector3& direction, float maxDistance,
             Hit& hit) {
    float t = 0;
    switch (g.kind) {
        case Kind::Box: {
            Vector3 n;
            const Vector3 o = g.inverseRotation * (origin - g.center);
            // The direction is only rotated, not shifted, so its length is kept and t is the same
            // distance in both frames.
            const Vector3 d = g.inverseRotation * direction;
            if (!rayLocalBox(o, d, g.halfExtents, maxDistance, t, n)) return false;
            hit.normal = g.rotation * n;
            break;
        }
        case Kind::Sphere:
            if (!raySphere(origin, direction, g.center, g.radius, maxDistance, t)) return false;
            hit.normal = (origin + direction * t - g.center).normalized();
            break;
        case Kind::Capsule: {
            const Vector3 a = g.segmentA(), b = g.segmentB();
            if (!rayCapsule(origin, direction, a, b, g.radius, maxDistance, t)) return false;
            hit.normal = capsuleNormal(origin + direction * t, a, b);
            break;
        }
    }
    hit.distance = t;
    hit.point = origin + direction * t;
    return true;
}

bool sphereCast(const Geom& g, const Vector3& origin, const Vector3& direction, float radius,
                float maxDistance, Hit& hit) {
    if (radius <= 0) return raycast(g, origin, direction, maxDistance, hit);
    // Needed before the shape tests, and it counts mere touching as a start inside. The box case
    // below relies on it when the origin lies in the grown box.
    if (overlapsSphere(g, origin, radius)) return false;
    float t = 0;
    switch (g.kind) {
        case Kind::Sphere:
            if (!raySphere(origin, direction, g.center, g.radius + radius, maxDistance, t))
                return false;
            break;
        case Kind::Capsule:
            if (!rayCapsule(origin, direction, g.segmentA(), g.segmentB(), g.radius + radius,
                            maxDistance, t))
                return false;
            break;
        case Kind::Box: {
            // The swept sphere meets the box where its centre meets the box grown by the
            // radius with rounded edges: a face region of the grown box, or a capsule
            // around an edge.
            const Vector3 o = g.inverseRotation * (origin - g.center);
            const Vector3 d = g.inverseRotation * direction;
            const Vector3 h = g.halfExtents;
            const Vector3 grown = h + Vector3{radius, radius, radius};
            Vector3 n;
            Vector3 p;
            // The grown box encloses the rounded shape, so missing it rules out a hit, while
            // entering it near an edge or corner proves nothing yet.
            if (rayLocalBox(o, d, grown, maxDistance, t, n)) {
                p = o + d * t;
            } else if (localBoxDistance2(o, grown) == 0) {
                t = 0;  // starts in a rounded-off corner of the grown box
                p = o;
            } else {
                return false;
            }
            // u and v collect the axes on which p lies below or above the original box, one bit
            // per axis.
            int u = 0, v = 0;
            for (int i = 0; i < 3; ++i) {
                if (at(p, i) < -at(h, i)) u |= 1 << i;
                if (at(p, i) > at(h, i)) v |= 1 << i;
            }
            const int m = u | v;
            // A single bit means p is straight opposite a face, where the grown box is exact. With
            // half extents 1 and radius 0.5, p = (-1.5, 0.2, 0) gives m = 1 and is accepted, while
            // (-1.5, 1.3, 0) gives m = 3 and goes on to the edges.
            if (m != 0 && (m & (m - 1)) == 0 && t > 0) break;  // face region
            auto corner = [&](int bits) {
                return Vector3{bits & 1 ? h.x : -h.x, bits & 2 ? h.y : -h.y, bits & 4 ? h.z : -h.z};
            };
            // Every edge of the box as a capsule; cheap enough and exact.
            float best = kHuge;
            for (int axis = 0; axis < 3; ++axis)
                for (int bits = 0; bits < 8; ++bits) {
                    // Starting only from corners with this axis bit clear visits each edge once,
                    // four per axis and twelve in all. The capsules' caps cover the box corners.
                    if (bits & (1 << axis)) continue;
                    float te = 0;
                    if (rayCapsule(o, d, corner(bits), corner(bits | (1 << axis)), radius,
                                   maxDistance, te))
                        best = std::min(best, te);
                }
            // The path cut through a corner of the grown box without reaching the rounded shape.
            if (best == kHuge) return false;
            t = best;
            break;
        }
    }
    const Vector3 c = origin + direction * t;
    // This is how far the sphere's centre travels, not the distance from the origin to the contact
    // point.
    hit.distance = t;
    hit.point = g.closestPoint(c);
    const Vector3 nn = (c - hit.point).normalized();
    // If the centre coincides with the contact point there is no direction between them, so the
    // normal faces back along the cast.
    hit.normal = nn == Vector3::zero() ? -direction : nn;
    return true;
}

bool overlapsSphere(const Geom& g, const Vector3& center, float radius) {
    switch (g.kind) {
        case Kind::Box:
            // The box counts as solid: a centre inside it has distance 0 and overlaps whatever the
            // radius.
            return localBoxDistance2(g.inverseRotation * (center - g.center), g.halfExtents) <=
                   radius * radius;
        case Kind::Sphere: {
            const float r = g.radius + radius;
            return (center - g.center).sqrMagnitude() <= r * r;
        }
        case Kind::Capsule: {
            const float r = g.radius + radius;
            return (center - closestOnSegment(center, g.segmentA(), g.segmentB())).sqrMagnitude() <=
                   r * r;
        }
    }
    return false;
}

bool overlaps(const Geom& a, const Geom& b) {
    // Swapping lets each mixed pair be written once. The Capsule case takes b for a capsule too,
    // so Capsule must have the highest Kind value and Box the lowest.
    if (static_cast<int>(a.kind) > static_cast<int>(b.kind)) return overlaps(b, a);
    switch (a.kind) {
        case Kind::Box:
            switch (b.kind) {
                case Kind::Box:
                    return boxBox(a, b);
                case Kind::Sphere:
                    return overlapsSphere(a, b.center, b.radius);
                case Kind::Capsule:
                    // Moving both ends into the box's frame leaves a segment against an
                    // axis-aligned box, touching if it comes within the capsule's radius.
                    return segmentTouchesLocalBox(a.inverseRotation * (b.segmentA() - a.center),
                                                  a.inverseRotation * (b.segmentB() - a.center),
                                                  a.halfExtents, b.radius);
            }
            break;
        case Kind::Sphere:
            return overlapsSphere(b, a.center, a.radius);
        case Kind::Capsule: {
            const float r = a.radius + b.radius;
            // Two capsules touch when their segments come within the sum of the radii; comparing
            // squares avoids a square root.
            return segmentSegmentDistance2(a.segmentA(), a.segmentB(), b.segmentA(),
                                           b.segmentB()) <= r * r;
        }
    }
    return false;
}

}  // namespace ember::shapes
