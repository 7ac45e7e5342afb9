/*
 * Keeps a part at constant velocity by one of two routes: a non-kinematic body is given its
 * velocity, while a missing or kinematic one leaves update() to move the transform. The conditions
 * are opposites, so the two routes never add up.
 */
#include "engine/kits/fire/FireBolt.h"

#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(FireBolt)

void FireBolt::describe(Reflect<FireBolt>& r) {
    r.field("direction", &FireBolt::direction).field("speed", &FireBolt::speed);
}

void FireBolt::awake() {
    body_ = getComponent<Rigidbody>();
    if (body_ && !body_->isKinematic()) body_->setVelocity(worldVelocity());
}

Vector3 FireBolt::worldVelocity() const {
    // A zero direction cannot be normalised, so forward is used.
    const Vector3 d = direction.sqrMagnitude() > 0 ? direction.normalized() : Vector3::forward();
    return transform().rotation() * d * speed;
}

void FireBolt::fixedUpdate() {
    if (body_ && !body_->isKinematic()) {
        body_->setVelocity(worldVelocity());
        body_->setAngularVelocity(Vector3::zero());
    }
}

void FireBolt::update() {
    if (!body_ || body_->isKinematic())
        transform().translate(worldVelocity() * time().deltaTime(), Space::World);
}

void FireBolt::onDisable() {
    if (body_ && !body_->isKinematic()) body_->setVelocity(Vector3::zero());
}

}  // namespace ember
