/*
 * Moves the shot along its own forward axis, and on contact lets the damage table decide whether
 * the object stops it. Damage and explosion come before the shot is removed.
 */
#include "hero/ShotBehavior.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "hero/DamageTable.h"

namespace ember {

EMBER_REGISTER(ShotBehavior)

void ShotBehavior::describe(Reflect<ShotBehavior>& r) {
    r.field("laserSpeed", &ShotBehavior::laserSpeed)
        .field("isMissile", &ShotBehavior::isMissile)
        .field("explosion", &ShotBehavior::explosion);
}

void ShotBehavior::update() {
    // forward() is already a world direction, hence Space::World.
    transform().translate(transform().forward() * laserSpeed * time().deltaTime(), Space::World);
}

void ShotBehavior::onTriggerEnter(Collider& other) {
    if (stopped_ || other.isTrigger()) return;
    GameObject& hit = other.gameObject();
    Log::info("this: " + gameObject().name() + " other: " + hit.name());
    const DamageSource source = isMissile ? DamageSource::Missile : DamageSource::PlainShot;
    if (!DamageTable::stops(source, hit)) return;
    DamageTable::apply(source, hit);
    if (isMissile) {
        if (explosion)
            instantiate(*explosion, transform().position(), transform().rotation());
    }
    // Further contacts in the same frame would otherwise deal damage and spawn an explosion again.
    stopped_ = true;
    destroy(gameObject());
}

}  // namespace ember
