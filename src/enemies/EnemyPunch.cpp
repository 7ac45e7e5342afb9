/*
 * Turns the hero's entry into a limb's trigger into one blow. attackCheck shuts on the first
 * contact, and the delayed reset opens it again waitTime seconds later.
 */
#include "enemies/EnemyPunch.h"

#include "engine/kits/character/HeroController.h"
#include "engine/physics/Collider.h"

namespace ember {

EMBER_REGISTER(EnemyPunch)

void EnemyPunch::describe(Reflect<EnemyPunch>& r) {
    r.field("hitParticle", &EnemyPunch::hitParticle)
        .field("damage", &EnemyPunch::damage)
        .field("waitTime", &EnemyPunch::waitTime)
        .field("attackCheck", &EnemyPunch::attackCheck)
        .method("reset", &EnemyPunch::reset);
}

void EnemyPunch::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!gameObject().compareTag("punch") || !o.compareTag("Player") || attackCheck) return;
    auto* hero = o.getComponent<HeroController>();
    if (!hero) return;
    // Shut only after a controller was found, so a "Player" object without one does not use up the
    // blow.
    attackCheck = true;
    hero->takeDamage(damage);
    if (hitParticle) instantiate(*hitParticle, transform().position(), transform().rotation());
    invoke("reset", waitTime);
}

void EnemyPunch::reset() {
    attackCheck = false;
}

}  // namespace ember
