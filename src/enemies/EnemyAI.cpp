/*
 * Drives an enemy from its first notice of the hero to its removal. Contacts feed Damage and
 * markDetected; update then turns and chases while playerDetected holds, and halts the agent once
 * isDead is set. Death is a timed chain: Damage calls die, die schedules destroyEnemy, and that
 * starts the sinking which update carries out. The shared distance, agent and health work comes
 * from EnemyBase.
 */
#include "enemies/EnemyAI.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(EnemyAI)

void EnemyAI::describe(Reflect<EnemyAI>& r) {
    r.field("gpm", &EnemyAI::gpm)
        .field("currentHealth", &EnemyAI::currentHealth)
        .field("distance", &EnemyAI::distance)
        .field("stopDistance", &EnemyAI::stopDistance)
        .field("playerDetected", &EnemyAI::playerDetected)
        .field("isDead", &EnemyAI::isDead)
        .field("deathSound", &EnemyAI::deathSound)
        .field("anim", &EnemyAI::anim)
        .field("healthBar", &EnemyAI::healthBar)
        .field("isSinking", &EnemyAI::isSinking)
        .field("sinkSpeed", &EnemyAI::sinkSpeed)
        .field("allowHit", &EnemyAI::allowHit)
        .method("Damage", &EnemyAI::Damage)
        .method("die", &EnemyAI::die)
        .method("destroyEnemy", &EnemyAI::destroyEnemy)
        .method("allowEnemyToHit", &EnemyAI::allowEnemyToHit)
        .method("getUp", &EnemyAI::getUp);
}

void EnemyAI::start() {
    findManager();
    pointArrows();
    takeAnimator();
    // Until this fires, hitByHitBox ignores its contacts; flames hurt from the start.
    invoke("allowEnemyToHit", kHitGrace);
}

void EnemyAI::update() {
    if (isDead) {
        stopAgent();
    } else if (measureDistance()) {
        if (playerDetected) {
            const Vector3 heroPosition = hero()->transform().position();
            transform().lookAt(heroPosition);
            headFor(heroPosition);
            changeAnimatorBool("isClose", distance <= stopDistance);
        }
    }
    // Stands outside the branches above because a sinking enemy is already dead. At the default
    // speed of 2.5 it drops about 7.5 m in the 3 s before removal.
    if (isSinking) transform().translate(Vector3::down() * (sinkSpeed * time().deltaTime()));
}

void EnemyAI::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name() == "hitBox") hitByHitBox();
    if (o.compareTag("Player")) {
        markDetected();
        // The sphere's work ends with the first notice, as nothing in this class clears
        // playerDetected again.
        if (auto* sphere = getComponent<SphereCollider>()) sphere->setEnabled(false);
    }
}

void EnemyAI::onParticleCollision(GameObject& other) {
    if (other.compareTag("Fire")) Damage(kFlameDamage);
    if (other.name() == "hitBox") hitByHitBox();
}

void EnemyAI::hitByHitBox() {
    if (!allowHit) return;
    Damage(kHitBoxDamage);
    markDetected();
}

void EnemyAI::markDetected() {
    playerDetected = true;
    changeAnimatorBool("playerDetected", true);
}

// From the default health of 3, one hitBox contact (22) kills, while flames (2) need two: 3, 1,
// -1. Later hits still lower the health, but isDead keeps them from calling die again.
void EnemyAI::Damage(int damageAmount) {
    markDetected();
    if (GameConstants::isHadu) {
        changeAnimatorBool("isAttacked", true);
        invoke("getUp", kGetUpDelay);
    }
    lowerHealth(damageAmount);
    if (currentHealth <= 0 && !isDead) {
        die();
        isDead = true;
    }
}

void EnemyAI::die() {
    if (deathSound) deathSound->play();
    changeAnimatorBool("isDead", true);
    countKill();
    invoke("destroyEnemy", kLieTime);
}

void EnemyAI::destroyEnemy() {
    isSinking = true;
    // The agent would hold the corpse on the mesh surface.
    if (NavMeshAgent* a = navAgent()) a->setEnabled(false);
    destroy(gameObject(), kSinkTime);
}

void EnemyAI::allowEnemyToHit() {
    allowHit = true;
}

void EnemyAI::getUp() {
    changeAnimatorBool("isAttacked", false);
}

}  // namespace ember
