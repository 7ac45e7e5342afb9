/*
 * Runs a melee enemy as a loop of timed steps. update notices the hero by distance, turns,
 * follows, and within stopDistance schedules attackPlayer; that plays one random blow, switches on
 * the matching limb collider and leaves resetColliders to switch it off. Damage and kickDamage
 * break into the loop, the first with a protected spell after the hit, the second with a fall that
 * getUp and resumeAttack undo. attackCheck, damageCheck and downCounter carry the state between
 * these calls.
 */
#include "enemies/EnemyBrawler.h"

#include <array>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"

namespace ember {

EMBER_REGISTER(EnemyBrawler)

void EnemyBrawler::describe(Reflect<EnemyBrawler>& r) {
    using B = EnemyBrawler;
    // The strings given to invoke and cancelInvoke below match method names listed here, so a
    // rename has to reach both.
    r.field("isNavMesh", &B::isNavMesh)
        .field("gpm", &B::gpm)
        .field("currentHealth", &B::currentHealth)
        .field("player", &B::player)
        .field("distance", &B::distance)
        .field("stopDistance", &B::stopDistance)
        .field("detectionDistance", &B::detectionDistance)
        .field("playerDetected", &B::playerDetected)
        .field("isDead", &B::isDead)
        .field("deathSound", &B::deathSound)
        .field("hitSound", &B::hitSound)
        .field("anim", &B::anim)
        .field("healthBar", &B::healthBar)
        .field("leftPunchCollider", &B::leftPunchCollider)
        .field("rightPunchCollider", &B::rightPunchCollider)
        .field("leftKickCollider", &B::leftKickCollider)
        .field("rightKickhCollider", &B::rightKickhCollider)
        .field("attackDelay", &B::attackDelay)
        .field("attackCheck", &B::attackCheck)
        .field("colliderTime", &B::colliderTime)
        .field("downCheck", &B::downCheck)
        .field("downCounter", &B::downCounter)
        .field("damageCheck", &B::damageCheck)
        .method("Damage", &B::Damage)
        .method("kickDamage", &B::kickDamage)
        .method("attackPlayer", &B::attackPlayer)
        .method("resetColliders", &B::resetColliders)
        .method("setAttackColliders", &B::setAttackColliders)
        .method("resumeHit", &B::resumeHit)
        .method("getUp", &B::getUp)
        .method("resumeAttack", &B::resumeAttack)
        .method("die", &B::die)
        .method("destroyEnemy", &B::destroyEnemy)
        .method("lookAtTarget", &B::lookAtTarget);
}

void EnemyBrawler::start() {
    findManager();
    if (gpm) player = gpm->player;
    // Arrow 0 is left alone.
    pointArrows(1, 2);
    takeAnimator();
    setAttackColliders(false);
}

void EnemyBrawler::update() {
    if (isDead) return;
    // The hero may be chosen after this brawler started.
    if (!player && gpm) player = gpm->player;
    if (!player || !measureDistance(player.get())) return;
    if (distance <= detectionDistance) {
        // Moving out of detectionDistance again does not clear this.
        playerDetected = true;
        changeAnimatorBool("playerDetected", true);
    }
    if (!playerDetected) return;
    lookAtTarget();
    if (isNavMesh) {
        headFor(player->transform().position());
        // Makes the agent halt at the distance where the blows begin.
        if (NavMeshAgent* a = navAgent()) a->stoppingDistance = stopDistance;
    }
    if (distance > stopDistance) {
        changeAnimatorBool("isClose", false);
        return;
    }
    changeAnimatorBool("isClose", true);
    if (!attackCheck) {
        // Marks an attack as pending, so later frames add no second one; attackPlayer clears it.
        // With an attackDelay of 1, a hero who stays close faces a blow about once a second.
        attackCheck = true;
        invoke("attackPlayer", attackDelay);
    }
}

void EnemyBrawler::lookAtTarget() {
    if (player) turnTowards(player->transform().position());
}

void EnemyBrawler::attackPlayer() {
    attackCheck = false;
    struct Attack {
        const char* trigger;
        Ref<BoxCollider> EnemyBrawler::*limb;
    };
    // Pairs each animator trigger with a pointer to its collider member, so the blow shown and the
    // limb switched on match.
    static constexpr std::array<Attack, 4> kAttacks = {{
        {"leftKick", &EnemyBrawler::leftKickCollider},
        {"rightKick", &EnemyBrawler::rightKickhCollider},
        {"leftPunch", &EnemyBrawler::leftPunchCollider},
        {"rightPunch", &EnemyBrawler::rightPunchCollider},
    }};
    // Relies on range leaving out its upper bound: the valid indices are 0 to 3.
    const Attack& a = kAttacks[static_cast<std::size_t>(random().range(0, 4))];
    setTrigger(a.trigger);
    if (const Ref<BoxCollider>& limb = this->*a.limb) limb->setEnabled(true);
    invoke("resetColliders", colliderTime);
}

void EnemyBrawler::resetColliders() {
    setAttackColliders(false);
}

void EnemyBrawler::setAttackColliders(bool val) {
    for (const Ref<BoxCollider>& limb :
         {leftPunchCollider, rightPunchCollider, leftKickCollider, rightKickhCollider})
        if (limb) limb->setEnabled(val);
}

// Both damage methods call this on entry because kickDamage lowers health without a death test: 10
// health and a kick of 20 leave -10 and a fallen brawler, and the next hit kills.
void EnemyBrawler::killIfSpent() {
    if (currentHealth <= 0 && !isDead) {
        die();
        isDead = true;
    }
}

void EnemyBrawler::Damage(int damageAmount) {
    if (currentHealth <= 0) {
        killIfSpent();
        return;
    }
    // Hits inside the protected spell are dropped whole, so a burst of flame contacts costs health
    // once.
    if (damageCheck) return;
    damageCheck = true;
    playerDetected = true;
    changeAnimatorBool("playerDetected", true);
    setTrigger("isHit");
    if (hitSound) hitSound->play();
    lowerHealth(damageAmount);
    killIfSpent();
    invoke("resumeHit", kHitProtection);
}

void EnemyBrawler::kickDamage(int damageAmount) {
    if (currentHealth <= 0) {
        killIfSpent();
        return;
    }
    // The first kick only raises downCounter to 1 and costs no health; the second knocks the
    // brawler down, hurts and sets the counter back to 0.
    if (downCounter <= 0) {
        downCounter += 1;
        return;
    }
    downCheck = true;
    changeAnimatorBool("playerDetected", true);
    changeAnimatorBool("down", true);
    cancelInvoke("attackPlayer");
    playerDetected = false;
    invoke("getUp", kDownTime);
    lowerHealth(damageAmount);
    downCounter = 0;
}

void EnemyBrawler::resumeHit() {
    damageCheck = false;
}

void EnemyBrawler::getUp() {
    changeAnimatorBool("up", true);
    changeAnimatorBool("down", false);
    invoke("resumeAttack", kDownTime);
    downCheck = false;
}

void EnemyBrawler::resumeAttack() {
    playerDetected = true;
    changeAnimatorBool("up", false);
    // kickDamage may have cancelled a pending attackPlayer, which would have cleared this flag;
    // left true, it would keep update from scheduling another attack.
    attackCheck = false;
}

void EnemyBrawler::die() {
    if (deathSound) deathSound->play();
    setTrigger("isDead");
    countKill();
    // The isDead test in update prevents new attacks, but one already scheduled would still
    // strike.
    cancelInvoke("attackPlayer");
    // A dead brawler no longer walks on to where it was heading.
    stopAgent();
    invoke("destroyEnemy", kRemoveDelay);
}

void EnemyBrawler::destroyEnemy() {
    // Waits the same delay a second time, so the body goes two kRemoveDelay after death.
    destroy(gameObject(), kRemoveDelay);
}

void EnemyBrawler::onParticleCollision(GameObject& other) {
    if (other.compareTag("Fire")) Damage(kFlameDamage);
}

}  // namespace ember
