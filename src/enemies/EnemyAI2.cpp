/*
 * Runs an enemy that chases the detected hero and fires while he is close. Contacts lower its
 * health and mark detection; update reads playerDetected, points body and gun at the hero and
 * hands the result of the range test to the MuzzleFire as shouldShow. On death Damage clears
 * shouldShow, and update holds it false until the delayed removal.
 */
#include "enemies/EnemyAI2.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MuzzleFire.h"

namespace ember {

EMBER_REGISTER(EnemyAI2)

void EnemyAI2::describe(Reflect<EnemyAI2>& r) {
    r.field("gpm", &EnemyAI2::gpm)
        .field("currentHealth", &EnemyAI2::currentHealth)
        .field("muzzleFire", &EnemyAI2::muzzleFire)
        .field("distance", &EnemyAI2::distance)
        .field("stopDistance", &EnemyAI2::stopDistance)
        .field("playerDetected", &EnemyAI2::playerDetected)
        .field("isDead", &EnemyAI2::isDead)
        .field("deathSound", &EnemyAI2::deathSound)
        .field("oneTimeCheck", &EnemyAI2::oneTimeCheck)
        .field("isSinking", &EnemyAI2::isSinking)
        .field("healthBar", &EnemyAI2::healthBar)
        .method("Damage", &EnemyAI2::Damage)
        .method("die", &EnemyAI2::die);
}

void EnemyAI2::start() {
    findManager();
    pointArrows();
    takeAnimator();
}

void EnemyAI2::update() {
    if (isDead) {
        if (muzzleFire) muzzleFire->shouldShow = false;
    } else if (measureDistance()) {
        if (playerDetected) {
            const Vector3 heroPosition = hero()->transform().position();
            transform().lookAt(heroPosition);
            headFor(heroPosition);
            if (muzzleFire && muzzleFire->fpsCam)
                muzzleFire->fpsCam->transform().lookAt(heroPosition);
            // One result serves both animation and gun, so the two cannot disagree; a distance
            // equal to stopDistance counts as close.
            const bool close = distance <= stopDistance;
            changeAnimatorBool("isClose", close);
            if (muzzleFire) muzzleFire->shouldShow = close;
        }
    }
    if (isSinking) transform().translate(Vector3::down() * (kSinkSpeed * time().deltaTime()));
}

void EnemyAI2::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name() == "hitBox") {
        Damage(kHitBoxDamage);
        markDetected();
    }
    if (o.compareTag("Player")) markDetected();
}

void EnemyAI2::onCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("shield")) {
        Damage(kShieldDamage);
        markDetected();
    }
}

void EnemyAI2::onParticleCollision(GameObject& other) {
    // Unlike the hitBox and shield contacts, flames hurt without making the enemy notice the hero.
    if (other.compareTag("Fire")) Damage(kFlameDamage);
}

void EnemyAI2::markDetected() {
    playerDetected = true;
    changeAnimatorBool("playerDetected", true);
}

// From the default health of 100, hitBox contacts (15) kill on the seventh, going from 10 to -5,
// and shield contacts (34) on the third, from 32 to -2. oneTimeCheck stops further hits on the
// body from replaying the death sound through die.
void EnemyAI2::Damage(int damageAmount) {
    lowerHealth(damageAmount);
    if (currentHealth <= 0 && !oneTimeCheck) {
        if (muzzleFire) muzzleFire->shouldShow = false;
        die();
        oneTimeCheck = true;
    }
}

void EnemyAI2::die() {
    changeAnimatorBool("isDead", true);
    countKill();
    // Sends update into its dead branch, so the range test no longer sets shouldShow.
    isDead = true;
    if (deathSound) deathSound->play();
    destroy(gameObject(), kRemoveDelay);
}

}  // namespace ember
