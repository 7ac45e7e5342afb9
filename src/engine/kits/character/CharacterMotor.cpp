/*
 * Zeroes the linear and angular velocity of a dynamic body at each fixed step.
 */
#include "engine/kits/character/CharacterMotor.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(CharacterMotor)

void CharacterMotor::describe(Reflect<CharacterMotor>&) {}

void CharacterMotor::awake() {
    body_ = getComponent<Rigidbody>();
}

void CharacterMotor::fixedUpdate() {
    Rigidbody* rb = body_.get();
    // Kinematic bodies are not pushed by contacts and sleeping ones are already at rest, so both
    // are left alone.
    if (!rb || rb->isKinematic() || rb->isSleeping()) return;
    if (rb->velocity().sqrMagnitude() > 0) rb->setVelocity(Vector3::zero());
    if (rb->angularVelocity().sqrMagnitude() > 0) rb->setAngularVelocity(Vector3::zero());
}

}  // namespace ember
