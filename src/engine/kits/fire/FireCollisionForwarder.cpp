/*
 * Relays collisions, together with the object they happened to, to a single handler. Setting a
 * handler replaces the one before, and with null collisions are dropped.
 */
#include "engine/kits/fire/FireCollisionForwarder.h"

#include "engine/kits/fire/FireEffect.h"

namespace ember {

EMBER_REGISTER(FireCollisionForwarder)

void FireCollisionForwarder::describe(Reflect<FireCollisionForwarder>&) {}

void FireCollisionForwarder::setCollisionHandler(FireEffect* effect) {
    handler_ = effect;
}

void FireCollisionForwarder::onCollisionEnter(const Collision& collision) {
    forwardCollision(collision);
}

void FireCollisionForwarder::forwardCollision(const Collision& collision) {
    if (handler_) handler_->onFireCollision(gameObject(), collision);
}

}  // namespace ember
