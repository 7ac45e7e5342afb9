/*
 * Checks capsule settings and turns them, with the transform, into a world-space capsule made of
 * an axis, a radius and half the length between the cap centres. Rejected values are logged and
 * leave the old ones in place; accepted ones are reported through shapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ember {

EMBER_REGISTER(CapsuleCollider)

void CapsuleCollider::describe(Reflect<CapsuleCollider>& r) {
    r.field("radius", &CapsuleCollider::radius_, &CapsuleCollider::setRadius, atLeast(0))
        .field("height", &CapsuleCollider::height_, &CapsuleCollider::setHeight, atLeast(0))
        .field("direction", &CapsuleCollider::direction_, &CapsuleCollider::setDirection,
               within(0, 2));
}

void CapsuleCollider::setRadius(float radius) {
    // The negated test also rejects NaN, for which a plain radius < 0 would be false.
    if (!(radius >= 0)) {
        Log::error("CapsuleCollider on " + gameObject().path() + ": radius must not be negative");
        return;
    }
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!(height >= 0)) {
        Log::error("CapsuleCollider on " + gameObject().path() + ": height must not be negative");
        return;
    }
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::error("CapsuleCollider on " + gameObject().path() + ": direction " +
                   std::to_string(axis) + " is not 0 (X), 1 (Y) or 2 (Z)");
        return;
    }
    direction_ = axis;
    shapeChanged();
}

shapes::Geom CapsuleCollider::worldGeom() const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const float as[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    // Data may hold any integer; out-of-range directions fall back to Y.
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    shapes::Geom g;
    g.kind = shapes::Kind::Capsule;
    g.center = p + q * Vector3::scale(s, center_);
    g.setRotation(q);
    g.axis = axis;
    // The larger of the two scales across the axis keeps the section round: radius 0.5 along Y
    // with scale (2, 1, 3) gives 1.5.
    g.radius = std::fabs(radius_) * std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
    // The caps are part of the height, so height 2 and radius 0.5 leave 0.5; a negative result
    // becomes 0, a sphere.
    g.halfSegment = std::max(0.0f, std::fabs(height_) * as[axis] * 0.5f - g.radius);
    return g;
}

}  // namespace ember
