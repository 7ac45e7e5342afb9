/*
 * Turns a box collider's size, centre and transform into the world-space box that the physics code
 * works on. An accepted size goes through shapeChanged, which tells the physics world when the
 * collider is registered.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ember {

EMBER_REGISTER(BoxCollider)

void BoxCollider::describe(Reflect<BoxCollider>& r) {
    r.field("size", &BoxCollider::size_, &BoxCollider::setSize, atLeast(0));
}

void BoxCollider::setSize(const Vector3& size) {
    if (size.x < 0 || size.y < 0 || size.z < 0) {
        Log::error("BoxCollider on " + gameObject().path() + ": size must not be negative");
        return;
    }
    size_ = size;
    shapeChanged();
}

shapes::Geom BoxCollider::worldGeom() const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    const Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    shapes::Geom g;
    g.kind = shapes::Kind::Box;
    // The offset keeps the sign of the scale while the extents drop it: with scale x -2, centre x
    // 1 lands 2 units along the negative local x axis.
    g.center = p + q * Vector3::scale(s, center_);
    g.setRotation(q);
    const Vector3 h = Vector3::scale(as, size_) * 0.5f;
    g.halfExtents = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    return g;
}

}  // namespace ember
