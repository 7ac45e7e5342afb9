#pragma once
// Base of the collider components. A collider belongs to the nearest Rigidbody on its own
// object or a parent and moves with it; without one it is static (it may still be moved
// by its transform). A trigger reports overlaps instead of colliding.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ShapeTests.h"

namespace ember {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderEntry;
struct PhysicsImpl;
}  // namespace detail

class Collider : public Component {
    EMBER_COMPONENT(Collider, Component)

  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local axes.
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& center);

    // The body this collider is part of, if any (only while both are enabled).
    Rigidbody* attachedRigidbody() const;
    // World-space bounds; empty (zero size at the object) while not registered.
    void bounds(Vector3& min, Vector3& max) const;
    // Closest point of the shape to p (p itself when inside).
    Vector3 closestPoint(const Vector3& p) const;

    // A character controller (a collider subclass moved by code) counts as a body for the
    // trigger rule "at least one side has a body".
    virtual bool actsAsBody() const { return false; }

    void onEnable() override;
    void onDisable() override;

    // The shape in world space from the current transform; used by the physics world.
    virtual shapes::Geom worldGeom() const = 0;

  protected:
    // Fixes and reports sizes from data that cannot be used; called before registering.
    // Size fields changed: the physics world rebuilds the shape.
    void shapeChanged();

    bool isTrigger_ = false;
    Vector3 center_ = Vector3::zero();

  private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;
    PhysicsWorld* system_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace ember
