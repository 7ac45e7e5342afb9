/*
 * Ties a collider component to the physics world: enabling registers it, disabling or destroying
 * takes it out, and setters in between report that it changed. A registered collider has both
 * system_ and entry_ set, and calls that need the physics world test them first, since the
 * simulation clears both when it goes away before the component.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(Collider)

void Collider::describe(Reflect<Collider>& r) {
    r.field("isTrigger", &Collider::isTrigger_, &Collider::setTrigger)
        .field("center", &Collider::center_, &Collider::setCenter)
        .field("contactLayers", &Collider::contactLayers_, &Collider::setContactLayers);
}

Collider::~Collider() {
    if (system_ && entry_) system_->removeCollider(*this);
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const Vector3& center) {
    center_ = center;
    shapeChanged();
}

void Collider::setContactLayers(int mask) {
    if (contactLayers_ == mask) return;
    contactLayers_ = mask;
    shapeChanged();
}

void Collider::onLayerChanged() {
    shapeChanged();
}

void Collider::shapeChanged() {
    if (system_ && entry_) system_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!system_ || !entry_) return nullptr;
    // The owning body is worked out when the collider is refreshed, so pending changes are taken
    // in before the entry is read.
    system_->syncTransforms();
    return entry_ && entry_->body ? entry_->body->rb : nullptr;
}

void Collider::bounds(Vector3& min, Vector3& max) const {
    if (!entry_) {
        min = max = transform().position();
        return;
    }
    worldGeom().bounds(min, max);
}

Vector3 Collider::closestPoint(const Vector3& p) const {
    const shapes::Geom g = worldGeom();
    // A sphere of radius 0 at p serves as the test for being inside.
    return shapes::overlapsSphere(g, p, 0) ? p : g.closestPoint(p);
}

void Collider::onEnable() {
    system_ = &world().system<PhysicsWorld>();
    system_->addCollider(*this);
}

void Collider::onDisable() {
    if (system_ && entry_) system_->removeCollider(*this);
}

}  // namespace ember
