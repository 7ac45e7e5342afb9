#pragma once
// Base of the collider components. A collider belongs to the nearest Rigidbody on its own
// object or a parent and moves with it; without one it is static (it may still be moved
// by its transform). A trigger reports overlaps instead of colliding.
//
// Contact layers: a collider is on its object's layer and meets the layers of its
// `contactLayers` mask. Two colliders pair (overlap or collide) only when each one's mask
// holds the other's layer; pairs outside the masks are never made. The solid colliders of
// one body share the body's filter: the union of their layers and of their masks. Changes
// of the layer or the mask at run time take effect at the next step or query.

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
    // Layer mask (bit n: layer n) of what this collider meets; every layer by default.
    int contactLayers() const { return contactLayers_; }
    void setContactLayers(int mask);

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
    void onLayerChanged() override;

    // The shape in world space from the current transform; used by the physics world.
    virtual shapes::Geom worldGeom() const = 0;

  protected:
    // Fixes and reports sizes from data that cannot be used; called before registering.
    // Sizes or the contact filter changed: the physics world takes them in at its next
    // sync.
    void shapeChanged();

    bool isTrigger_ = false;
    Vector3 center_ = Vector3::zero();
    int contactLayers_ = -1;  // layer mask

  private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;
    PhysicsWorld* system_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace ember
