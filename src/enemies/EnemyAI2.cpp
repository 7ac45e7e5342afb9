#include "enemies/EnemyAI2.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Slider.h"
#include "enemies/EnemyTargeting.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MuzzleFire.h"
#include "state/GameConstants.h"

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
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
    enemy_targeting::pointArrowsAt(gpm.get(), transform());
    agent_ = getComponent<NavMeshAgent>();
}

void EnemyAI2::update() {
    if (isDead) {
        if (muzzleFire) muzzleFire->shouldShow = false;
    } else if (GameObject* hero = gpm ? gpm->player.get() : nullptr) {
        const Vector3 heroPosition = hero->transform().position();
        distance = Vector3::distance(transform().position(), heroPosition);
        if (playerDetected) {
            transform().lookAt(heroPosition);
            if (agent_ && agent_->isActiveAndEnabled()) agent_->setDestination(heroPosition);
            if (muzzleFire && muzzleFire->fpsCam)
                muzzleFire->fpsCam->transform().lookAt(heroPosition);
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
    if (other.compareTag("Fire")) Damage(kFlameDamage);
}

void EnemyAI2::markDetected() {
    playerDetected = true;
    changeAnimatorBool("playerDetected", true);
}

void EnemyAI2::Damage(int damageAmount) {
    currentHealth -= damageAmount;
    if (healthBar) healthBar->setValue(healthBar->value() - static_cast<float>(damageAmount));
    if (currentHealth <= 0 && !oneTimeCheck) {
        if (muzzleFire) muzzleFire->shouldShow = false;
        die();
        oneTimeCheck = true;
    }
}

void EnemyAI2::die() {
    changeAnimatorBool("isDead", true);
    GameConstants::enemyDeadCount += 1;
    isDead = true;
    if (deathSound) deathSound->play();
    destroy(gameObject(), kRemoveDelay);
}

void EnemyAI2::changeAnimatorBool(const std::string& boolName, bool state) {
    if (auto* a = getComponent<Animator>()) a->setBool(boolName, state);
}

}  // namespace ember
