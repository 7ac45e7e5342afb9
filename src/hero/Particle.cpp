#include "hero/Particle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "hero/DamageTable.h"

namespace ember {

EMBER_REGISTER(Particle)

void Particle::describe(Reflect<Particle>& r) {
    r.field("explosionSound", &Particle::explosionSound).field("Speed", &Particle::Speed);
}

void Particle::awake() {
    body_ = getComponent<Rigidbody>();
}

void Particle::start() {
    line_ = transform().position();
    heading_ = transform().rotation();
}

// The projectile keeps to its line: what it flies through may knock its body in a physics
// step, and the next frame puts it back where it would have been.
void Particle::update() {
    line_ += (heading_ * Vector3::forward()) * Speed * time().deltaTime();
    transform().setPosition(line_);
    transform().setRotation(heading_);
    if (body_ && !body_->isKinematic()) {
        body_->setVelocity(Vector3::zero());
        body_->setAngularVelocity(Vector3::zero());
    }
}

void Particle::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    GameObject& hit = *collision.gameObject;
    Log::info("this: " + gameObject().name() + " other: " + hit.name());
    if (!DamageTable::stops(DamageSource::Projectile, hit)) return;
    Log::info("?");
    DamageTable::apply(DamageSource::Projectile, hit);
    if (explosionSound) explosionSound->play();
    gameObject().setActive(false);
    destroy(gameObject(), kRemoveDelay);
}

}  // namespace ember
