/*
 * The base class sees a collision first, even one with no object, so the effect still ends on it.
 * The damage table then judges the object hit, and an "Enemy" is also kept in `other`, slowed and
 * tinted until the delayed resumePlay restores its speed and colour.
 */
#include "hero/PowerHitHandler.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "hero/DamageTable.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(PowerHitHandler)

void PowerHitHandler::describe(Reflect<PowerHitHandler>& r) {
    r.field("other", &PowerHitHandler::other).method("resumePlay", &PowerHitHandler::resumePlay);
}

void PowerHitHandler::onCollisionEnter(const Collision& collision) {
    forwardCollision(collision);
    if (!collision.gameObject) return;
    GameObject& hit = *collision.gameObject;
    if (hit.compareTag("Vehicle")) Log::info("particleCollided: " + hit.tag());
    DamageTable::apply(DamageSource::FirePower, hit);
    if (hit.compareTag("Enemy")) {
        other = &hit;
        if (auto* anim = hit.getComponent<Animator>()) {
            anim->speed = kSlowSpeed;
            anim->setBool("isAttacked", true);
        }
        if (auto* body = hit.getComponentInChildren<Renderer>()) body->color = Color::blue();
        // The name is the one registered in describe; a rename has to change both.
        invoke("resumePlay", kResumeDelay);
    }
}

void PowerHitHandler::resumePlay() {
    // The enemy may have been destroyed during the delay.
    if (!other) return;
    if (auto* body = other->getComponentInChildren<Renderer>()) body->color = Color::white();
    if (auto* anim = other->getComponent<Animator>()) anim->speed = 1;
}

}  // namespace ember
