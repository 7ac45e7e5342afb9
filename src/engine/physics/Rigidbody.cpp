/*
 * Gives game code a handle on a Bullet body that exists only while the component is registered
 * with PhysicsWorld. Enabling adds the body, and setters for mass, drag and constraints store the
 * value, then report it through changed(). Velocities, forces and sleep act straight on the Bullet
 * body held by entry_, whereas movePosition and moveRotation leave a target there. Without an
 * entry, linear velocity and pose calls fall back to the stored start velocity or the transform,
 * and forces are ignored.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {

EMBER_REGISTER(Rigidbody)

void Rigidbody::describe(Reflect<Rigidbody>& r) {
    // The velocity field is bound to initialVelocity_, so it describes the start velocity and not
    // the live one.
    r.field("mass", &Rigidbody::mass_, &Rigidbody::setMass, above(0))
        .field("drag", &Rigidbody::drag_, &Rigidbody::setDrag, atLeast(0))
        .field("angularDrag", &Rigidbody::angularDrag_, &Rigidbody::setAngularDrag, atLeast(0))
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("velocity", &Rigidbody::initialVelocity_);
}

Rigidbody::~Rigidbody() {
    if (system_ && entry_) system_->removeBody(*this);
}

void Rigidbody::onEnable() {
    system_ = &world().system<PhysicsWorld>();
    system_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (!system_ || !entry_) return;
    // velocity() reads the Bullet body through entry_, so the speed has to be saved before
    // removeBody. With no entry, velocity() answers with this saved value.
    initialVelocity_ = velocity();
    system_->removeBody(*this);
}

void Rigidbody::changed() {
    // Before registration there is nobody to tell; the stored fields already hold the new values.
    if (system_ && entry_) system_->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // old mass stays.
    if (!(mass > 0)) {
        Log::error("Rigidbody on " + gameObject().path() + ": mass must be above 0");
        return;
    }
    mass_ = mass;
    changed();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    changed();
}

void Rigidbody::setDrag(float drag) {
    // Negative drag becomes 0, and so does NaN, because std::max keeps its first argument when the
    // comparison is false.
    drag_ = std::max(0.0f, drag);
    changed();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    changed();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    // Sets or clears the three rotation bits together and leaves the position bits alone.
    setConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

void Rigidbody::setConstraints(int flags) {
    // Bits outside kFreezeAll are dropped: flags of 5 keep only 4, which is kFreezePositionY.
    constraints_ = flags & kFreezeAll;
    changed();
}

Vector3 Rigidbody::velocity() const {
    return entry_ ? detail::fromBt(entry_->body->getLinearVelocity()) : initialVelocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (!entry_) {
        // With no body yet, the value is kept as the start velocity, even for a kinematic one.
        initialVelocity_ = v;
        return;
    }
    if (isKinematic_) return;
    entry_->body->setLinearVelocity(detail::toBt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect until something
    // woke it.
    entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ ? detail::fromBt(entry_->body->getAngularVelocity()) : Vector3::zero();
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (!entry_ || isKinematic_) return;
    entry_->body->setAngularVelocity(detail::toBt(w));
    entry_->body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (!entry_) return transform().position();
    // A queued target wins over the simulated pose, so reading back right after movePosition(p)
    // gives p.
    if (entry_->hasMovePosition) return entry_->movePosition;
    system_->syncTransforms();
    return detail::fromBt(entry_->body->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!entry_) return transform().rotation();
    if (entry_->hasMoveRotation) return entry_->moveRotation;
    system_->syncTransforms();
    return detail::fromBt(entry_->body->getWorldTransform().getRotation());
}

void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    const btVector3 f = detail::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse mass multiplies by the mass. With mass 2 the inverse is 0.5,
            // so an acceleration of 3 becomes a force of 6.
            b.applyCentralForce(f / b.getInvMass());
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's apply calls scale by the linear factor themselves, but setLinearVelocity
            // does not. Without the factor here, a push could move the body along a locked axis.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::addRelativeForce(const Vector3& force, ForceMode mode) {
    // Turns the force from the body's axes to world axes, using the queued rotation if one is
    // waiting.
    addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    const btVector3 t = detail::toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // The inverse of the inverse inertia is the inertia tensor itself, so the torque
            // yields the asked angular acceleration whatever the body's shape.
            b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // The angular factor is applied by hand for the same reason as the linear one in
            // addForce.
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& at, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    // Bullet expects the offset from the centre of mass in world axes, not the world point.
    const btVector3 rel = detail::toBt(at) - b.getCenterOfMassPosition();
    const btVector3 f = detail::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(f / b.getInvMass(), rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaled by mass, the impulse changes the linear velocity by f; the spin still depends
            // on the offset and the inertia.
            b.applyImpulse(f / b.getInvMass(), rel);
            break;
    }
    b.activate(true);
}

void Rigidbody::addExplosionForce(float force, const Vector3& at, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!entry_ || isKinematic_) return;
    const Vector3 p = position();
    const float distance = Vector3::distance(p, at);
    if (radius > 0 && distance > radius) return;
    // Falls from 1 at the centre to 0 at the radius: force 10 with radius 4 at distance 1 gives
    // 7.5. The distance is taken to the real centre, not the lowered one.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 dir = (p - (at - Vector3::up() * upwardsModifier)).normalized();
    // A body exactly at the lowered centre has no direction away from it, so it goes up.
    if (dir == Vector3::zero()) dir = Vector3::up();
    addForce(dir * (force * falloff), mode);
}

void Rigidbody::movePosition(const Vector3& p) {
    if (!entry_) {
        transform().setPosition(p);
        return;
    }
    // Only records the target; a second call before it is used replaces the first.
    entry_->hasMovePosition = true;
    entry_->movePosition = p;
}

void Rigidbody::moveRotation(const Quaternion& q) {
    if (!entry_) {
        transform().setRotation(q);
        return;
    }
    entry_->hasMoveRotation = true;
    entry_->moveRotation = q.normalized();
}

bool Rigidbody::isSleeping() const {
    // A body that is kinematic or not registered counts as awake.
    return entry_ && !isKinematic_ && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (!entry_ || isKinematic_) return;
    btRigidBody& b = *entry_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet's setActivationState leaves a body alone if its deactivation is disabled; the force
    // variant sets the state regardless. The velocities are cleared first so that the body does
    // not resume its old motion on waking.
    b.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (entry_ && !isKinematic_) entry_->body->activate(true);
}

}  // namespace ember
