#include "enemies/EnemyAI.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Slider.h"
#include "enemies/EnemyTargeting.h"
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
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
    enemy_targeting::pointArrowsAt(gpm.get(), transform());
    anim = getComponent<Animator>();
    agent_ = getComponent<NavMeshAgent>();
    invoke("allowEnemyToHit", kHitGrace);
}

void EnemyAI::update() {
    NavMeshAgent* agent = agent_.get();
    if (isDead) {
        if (agent) {
            agent->isStopped = true;
            agent->resetPath();
        }
    } else if (GameObject* hero = gpm ? gpm->player.get() : nullptr) {
        const Vector3 heroPosition = hero->transform().position();
        distance = Vector3::distance(transform().position(), heroPosition);
        if (playerDetected) {
            transform().lookAt(heroPosition);
            if (agent && agent->isActiveAndEnabled()) agent->setDestination(heroPosition);
            changeAnimatorBool("isClose", distance <= stopDistance);
        }
    }
    if (isSinking) transform().translate(Vector3::down() * (sinkSpeed * time().deltaTime()));
}

void EnemyAI::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.name() == "hitBox") hitByHitBox();
    if (o.compareTag("Player")) {
        markDetected();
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

void EnemyAI::Damage(int damageAmount) {
    markDetected();
    if (GameConstants::isHadu) {
        changeAnimatorBool("isAttacked", true);
        invoke("getUp", kGetUpDelay);
    }
    currentHealth -= damageAmount;
    if (healthBar) healthBar->setValue(healthBar->value() - static_cast<float>(damageAmount));
    if (currentHealth <= 0 && !isDead) {
        die();
        isDead = true;
    }
}

void EnemyAI::die() {
    if (deathSound) deathSound->play();
    changeAnimatorBool("isDead", true);
    GameConstants::enemyDeadCount += 1;
    invoke("destroyEnemy", kLieTime);
}

void EnemyAI::destroyEnemy() {
    isSinking = true;
    // The agent would hold the corpse on the mesh surface.
    if (auto* agent = getComponent<NavMeshAgent>()) agent->setEnabled(false);
    destroy(gameObject(), kSinkTime);
}

void EnemyAI::allowEnemyToHit() {
    allowHit = true;
}

void EnemyAI::getUp() {
    changeAnimatorBool("isAttacked", false);
}

void EnemyAI::changeAnimatorBool(const std::string& boolName, bool state) {
    if (auto* a = getComponent<Animator>()) a->setBool(boolName, state);
}

}  // namespace ember
