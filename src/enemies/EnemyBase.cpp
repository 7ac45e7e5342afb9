/*
 * Supplies the steps from which the enemy kinds build their behaviour. findManager has to run
 * first: it fills gpm, through which the hero is reached, and agent_, which steers the chase. A
 * missing hero, agent, animator or health bar makes the step that needs it do nothing.
 */
#include "enemies/EnemyBase.h"

#include "enemies/EnemyTargeting.h"
#include "engine/animation/Animator.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(EnemyBase)

void EnemyBase::describe(Reflect<EnemyBase>&) {}

void EnemyBase::findManager() {
    // A search that finds nothing leaves an already set gpm in place.
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
    agent_ = getComponent<NavMeshAgent>();
}

void EnemyBase::takeAnimator() {
    anim = getComponent<Animator>();
}

Animator* EnemyBase::animator() const {
    return anim ? anim.get() : getComponent<Animator>();
}

void EnemyBase::changeAnimatorBool(const std::string& boolName, bool state) {
    if (Animator* a = animator()) a->setBool(boolName, state);
}

void EnemyBase::setTrigger(const std::string& name) {
    if (Animator* a = animator()) a->setTrigger(name);
}

GameObject* EnemyBase::hero() const {
    return gpm ? gpm->player.get() : nullptr;
}

// On false, distance keeps its last value. Height counts: from (0, 0, 0) to (3, 4, 0) is 5.
bool EnemyBase::measureDistance(const GameObject* target) {
    if (!target) target = hero();
    if (!target) return false;
    distance = Vector3::distance(transform().position(), target->transform().position());
    return true;
}

void EnemyBase::headFor(const Vector3& target) {
    if (NavMeshAgent* a = agent_.get(); a && a->isActiveAndEnabled()) a->setDestination(target);
}

void EnemyBase::stopAgent() {
    if (NavMeshAgent* a = agent_.get()) {
        a->isStopped = true;
        a->resetPath();
    }
}

void EnemyBase::turnTowards(const Vector3& target) {
    Vector3 d = (target - transform().position()).normalized();
    d.y = 0;
    // A target straight above or below leaves no horizontal direction, so the rotation stays as it
    // is.
    if (d.sqrMagnitude() < 1e-8f) return;
    Transform& t = transform();
    // At a frame time of 0.02 s the factor is 0.1, so a 90 degree gap shrinks to 81 in one frame.
    t.setRotation(
        Quaternion::slerp(t.rotation(), Quaternion::lookRotation(d), time().deltaTime() * 5));
}

// The health is not clamped: 10 minus 15 gives -5, which is why callers test for <= 0. The bar
// moves by the same amount rather than being set from currentHealth.
void EnemyBase::lowerHealth(int amount) {
    currentHealth -= amount;
    if (healthBar) healthBar->setValue(healthBar->value() - static_cast<float>(amount));
}

void EnemyBase::countKill() {
    if (killCounted_) return;
    // Set before the killCounts test, so a death that does not count now is not counted later
    // either.
    killCounted_ = true;
    // Nobody locks onto a corpse.
    if (auto* lock = getComponent<LockOnTarget>()) lock->setEnabled(false);
    if (enemy_targeting::killCounts(gpm.get())) GameConstants::enemyDeadCount += 1;
}

void EnemyBase::pointArrows(std::size_t first, std::size_t last) {
    enemy_targeting::pointArrowsAt(gpm.get(), transform(), first, last);
}

}  // namespace ember
