/*
 * Runs a machine from its first sight of the hero to its removal. Every frame update() measures
 * the distance, and once playerDetected is set, by nearness, touch or damage, it turns, aims,
 * heads for him and either shoots or chases. The firing timers work on the same distance and
 * isDead, so they check both again when they run. Damage from all sources passes through Damage(),
 * which leads to die().
 */
#include "enemies/RobotController.h"

#include "enemies/PlayerDetect.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/PathFollower.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"

namespace ember {

EMBER_REGISTER(RobotController)

void RobotController::describe(Reflect<RobotController>& r) {
    using R = RobotController;
    r.field("isMech", &R::isMech)
        .field("isMoving", &R::isMoving)
        .field("gpm", &R::gpm)
        .field("currentHealth", &R::currentHealth)
        .field("laserObj", &R::laserObj)
        .field("laserSP", &R::laserSP)
        .field("distance", &R::distance)
        .field("playerDetected", &R::playerDetected)
        .field("isDead", &R::isDead)
        .field("deathSound", &R::deathSound)
        .field("walkSOund", &R::walkSOund)
        .field("detectionCheck", &R::detectionCheck)
        .field("anim", &R::anim)
        .field("healthBar", &R::healthBar)
        .field("interval", &R::interval)
        .field("fireRate", &R::fireRate)
        .field("nextFire", &R::nextFire)
        .field("agent", &R::agent)
        .field("lookRadius", &R::lookRadius)
        .field("walkChek", &R::walkChek)
        .field("damageCheck", &R::damageCheck)
        .method("Damage", &R::Damage)
        .method("shoot", &R::shoot)
        .method("chase", &R::chase)
        .method("patrol", &R::patrol)
        .method("shootLaser", &R::shootLaser)
        .method("hideLaser", &R::hideLaser)
        .method("mechWalkPlay", &R::mechWalkPlay)
        .method("mechWalkStop", &R::mechWalkStop)
        .method("startUpAndDown", &R::startUpAndDown)
        .method("startCrouch", &R::startCrouch)
        .method("resetDamage", &R::resetDamage)
        .method("die", &R::die)
        .method("destroyEnemy", &R::destroyEnemy)
        .method("lookAtTarget", &R::lookAtTarget);
}

void RobotController::start() {
    findManager();
    takeAnimator();
    agent = navAgent();
}

float RobotController::firingRange() const {
    // Firing range and stopping distance are one value, so the robot fires from where the agent
    // halts. Without an agent it is 0 and the robot shoots only at no distance at all.
    return agent ? agent->stoppingDistance : 0;
}

void RobotController::update() {
    if (isDead) return;
    GameObject* h = hero();
    if (!h || !measureDistance(h)) return;
    // detectionCheck lets nearness raise the alarm once. Detection is not taken back here, so a
    // hero who leaves lookRadius is still pursued.
    if (distance <= lookRadius && !detectionCheck) {
        detectionCheck = true;
        markDetected();
    }
    if (!playerDetected) return;
    lookAtTarget();
    if (isMoving)
        if (auto* path = getComponent<PathFollower>()) {
            // A follower left running would pull the robot back to its route while the agent walks
            // it to the hero.
            path->stop();
            path->setEnabled(false);
        }
    // The hero's first child is the point the shots aim at.
    if (h->transform().childCount() > 0) {
        const Vector3 aim = h->transform().child(0)->position();
        for (const Ref<GameObject>& muzzle : laserSP)
            if (muzzle) muzzle->transform().lookAt(aim);
    }
    // Set on every frame, in range or not, so that the agent follows a moving hero.
    headFor(h->transform().position());
    if (distance <= firingRange())
        shoot();
    else
        chase();
}

void RobotController::lookAtTarget() {
    if (GameObject* h = hero()) turnTowards(h->transform().position());
}

void RobotController::shoot() {
    changeAnimatorBool("isClose", true);
    if (isMech) mechWalkStop();
    shootLaser();
}

void RobotController::chase() {
    changeAnimatorBool("isClose", false);
    if (isMech) mechWalkPlay();
}

void RobotController::patrol() {
    // Stops the sweeping head, and with it the updates of what it sees.
    if (auto* sensor = gameObject().getComponentInChildren<PlayerDetect>())
        sensor->setEnabled(false);
    if (isMech) mechWalkPlay();
}

void RobotController::shootLaser() {
    // Repeated here because the timer may call this up to interval seconds after hideLaser, when
    // the hero has moved off or the robot has died.
    if (distance > firingRange() || isDead) return;
    // Both update() and the timer come here, and nextFire holds them to one rate: a volley at 10.0
    // s with fireRate 0.5 sets it to 10.5, and the next comes on the first call after that.
    if (time().time() > nextFire) {
        nextFire = time().time() + fireRate;
        if (laserObj)
            for (const Ref<GameObject>& muzzle : laserSP) {
                if (!muzzle) continue;
                const Transform& m = muzzle->transform();
                // Each shot is given its removal time as it is made, so shots that hit nothing do
                // not pile up.
                destroy(instantiate(*laserObj, m.position(), m.rotation()), kLaserLifetime);
            }
    }
    // Only one link of the timer chain may be pending. With interval 0.5, hideLaser runs 0.5 s
    // later and shootLaser 0.5 s after that; without the test every frame in range would start
    // another chain.
    if (!isInvoking("hideLaser") && !isInvoking("shootLaser")) invoke("hideLaser", interval);
}

void RobotController::hideLaser() {
    // Out of range the chain ends here; the next shoot() from update() starts it again.
    if (distance <= firingRange()) invoke("shootLaser", interval);
}

void RobotController::mechWalkPlay() {
    // chase() asks for the sound on every frame; walkChek keeps it from restarting each time.
    if (walkChek) return;
    if (walkSOund) walkSOund->play();
    walkChek = true;
}

void RobotController::mechWalkStop() {
    if (!walkChek) return;
    if (walkSOund) walkSOund->stop();
    walkChek = false;
}

void RobotController::markDetected() {
    playerDetected = true;
    changeAnimatorBool("playerDetected", true);
}

void RobotController::Damage(int damageAmount) {
    // A blow during the protection is dropped whole: it neither takes health nor prolongs the
    // protection.
    if (damageCheck) return;
    damageCheck = true;
    invoke("resetDamage", kHitProtection);
    // Being hurt reveals the hero at any distance, so a robot shot from beyond lookRadius starts
    // after him.
    markDetected();
    lowerHealth(damageAmount);
    // A robot can still be hit while it waits for removal; the isDead test keeps such hits from
    // counting the kill again.
    if (currentHealth <= 0 && !isDead) {
        die();
        isDead = true;
    }
}

void RobotController::resetDamage() {
    damageCheck = false;
}

void RobotController::onParticleCollision(GameObject&) {
    Damage(kParticleDamage);
}

void RobotController::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag("Ignore Ragdoll")) {
        Damage(kRagdollDamage);
        // Damage() returns early while the robot is protected, so detection is marked here too and
        // is not lost with the blow.
        markDetected();
    }
    if (o.compareTag("Player")) markDetected();
}

void RobotController::die() {
    // Set first, since update() and shootLaser() both stop on it, including a shot already on the
    // timer.
    isDead = true;
    if (deathSound) deathSound->play();
    changeAnimatorBool("isDead", true);
    stopAgent();
    countKill();
    invoke("destroyEnemy", kRemoveDelay);
}

void RobotController::destroyEnemy() {
    destroy(gameObject(), kRemoveDelay);
}

void RobotController::startUpAndDown() {
    // This and startCrouch() schedule each other, so one call to either keeps the cycle going: 2 s
    // standing, 3 s crouching.
    changeAnimatorBool("isCrouch", false);
    invoke("startCrouch", kStandTime);
}

void RobotController::startCrouch() {
    changeAnimatorBool("isCrouch", true);
    invoke("startUpAndDown", kCrouchTime);
}

}  // namespace ember
