/*
 * Registers a sphere collider and turns its radius, centre offset and object transform into the
 * world-space shape that the ray and overlap tests take.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ember {

EMBER_REGISTER(SphereCollider)

void SphereCollider::describe(Reflect<SphereCollider>& r) {
    r.field("radius", &SphereCollider::radius_, &SphereCollider::setRadius, atLeast(0));
}

void SphereCollider::setRadius(float radius) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(radius >= 0)) {
        Log::error("SphereCollider on " + gameObject().path() + ": radius must not be negative");
        return;
    }
    radius_ = radius;
    shapeChanged();
}

shapes::Geom SphereCollider::worldGeom() const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    shapes::Geom g;
    g.kind = shapes::Kind::Sphere;
    g.center = p + q * Vector3::scale(s, center_);
    g.setRotation(q);
    // A sphere cannot stretch, so radius 0.5 under scale (1, -3, 2) becomes 0.5 * 3 = 1.5.
    g.radius = std::fabs(radius_) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return g;
}

}  // namespace ember
