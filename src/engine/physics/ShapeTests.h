#pragma once
// Exact tests on world-space primitive shapes: rays, swept spheres and overlaps. The
// broadphase tree narrows the candidates; these decide. Running them ourselves instead of
// the library's general convex tests is what makes ray casts and triggers cheap.

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember::shapes {

enum class Kind : std::uint8_t { Box, Sphere, Capsule };

// A shape placed in the world. Sizes already include the objects' scale.
struct Geom {
    Kind kind = Kind::Box;
    Vector3 center = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
    Quaternion inverseRotation = Quaternion::identity();
    Vector3 halfExtents = Vector3::zero();  // box
    float radius = 0;                       // sphere, capsule
    float halfSegment = 0;                  // capsule: half the distance between cap centres
    int axis = 1;                           // capsule: local axis 0, 1 or 2

    void setRotation(const Quaternion& q) {
        rotation = q;
        inverseRotation = q.inverse();
    }
    // Capsule cap centres in world space.
    Vector3 segmentA() const;
    Vector3 segmentB() const;
    void bounds(Vector3& min, Vector3& max) const;
    Vector3 closestPoint(const Vector3& p) const;
};

struct Hit {
    float distance = 0;
    Vector3 point = Vector3::zero();
    Vector3 normal = Vector3::zero();
};

// Ray from origin along the unit direction, up to maxDistance. A ray that starts inside
// the shape does not hit it.
bool raycast(const Geom& g, const Vector3& origin, const Vector3& direction, float maxDistance,
             Hit& hit);
// A sphere of the given radius swept along the ray. Shapes the sphere starts in are ignored.
// hit.point is the touching point on the shape.
bool sphereCast(const Geom& g, const Vector3& origin, const Vector3& direction, float radius,
                float maxDistance, Hit& hit);
bool overlapsSphere(const Geom& g, const Vector3& center, float radius);
bool overlaps(const Geom& a, const Geom& b);

}  // namespace ember::shapes
