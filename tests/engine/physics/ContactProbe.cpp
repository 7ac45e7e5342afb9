/*
 * Turns contact callbacks into data that a test can read afterwards: a counter for each kind, the
 * other object's name in others, and a journal line if a journal is set. The enter, collision and
 * particle callbacks call react() last, so a probe that destroys its own object has already
 * recorded the contact.
 */
#include "engine/physics/ContactProbe.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace ember::test {

EMBER_REGISTER(ContactProbe)

void ContactProbe::describe(Reflect<ContactProbe>&) {}

void ContactProbe::onTriggerEnter(Collider& other) {
    ++enters;
    others.push_back(other.gameObject().name());
    note("enter", other.gameObject().name());
    react();
}

// A stay adds nothing to others, so that list holds enters, exits, collisions and particle hits
// only.
void ContactProbe::onTriggerStay(Collider& other) {
    ++stays;
    note("stay", other.gameObject().name());
}

void ContactProbe::onTriggerExit(Collider& other) {
    ++exits;
    others.push_back(other.gameObject().name());
    note("exit", other.gameObject().name());
}

void ContactProbe::onCollisionEnter(const Collision& collision) {
    ++collisions;
    lastCollision = collision;
    others.push_back(collision.gameObject->name());
    note("collision", collision.gameObject->name());
    react();
}

void ContactProbe::onParticleCollision(GameObject& other) {
    ++particles;
    others.push_back(other.name());
    note("particle", other.name());
    react();
}

void ContactProbe::note(const char* event, const std::string& other) {
    if (journal) journal->push_back(gameObject().name() + ":" + event + ":" + other);
}

void ContactProbe::react() {
    if (destroySelfOnContact) destroy(gameObject());
    if (deactivateOnContact) deactivateOnContact->setActive(false);
}

}  // namespace ember::test
