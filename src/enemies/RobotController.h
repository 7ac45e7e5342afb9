#pragma once
// The machines of the missions (robots, robot gorillas, mechs): may patrol a route with the
// path follower until it detects the hero, notices him once within lookRadius, turns to him,
// walks after him on the navigation mesh and, within the agent's stopping distance, fires a
// volley from every muzzle at most every fireRate. Any particle effect hurts it by 3, and a
// hit protects it for 0.33 s. Mechs play their walking sound while they move. Removed 6 s
// after death.

#include <string>
#include <vector>

#include "enemies/EnemyBase.h"

namespace ember {

class NavMeshAgent;

class RobotController : public EnemyBase {
    EMBER_COMPONENT(RobotController, EnemyBase)

  public:
    static constexpr int kParticleDamage = 3;
    static constexpr int kRagdollDamage = 34;
    static constexpr float kHitProtection = 0.33f;
    static constexpr float kLaserLifetime = 4;
    static constexpr float kRemoveDelay = 3;  // twice: to destroyEnemy, then to removal
    static constexpr float kStandTime = 2;    // the crouch cycle: standing, then crouching
    static constexpr float kCrouchTime = 3;

    bool isMech = false;
    bool isMoving = false;
    Ref<GameObject> laserObj;
    std::vector<Ref<GameObject>> laserSP;
    Ref<AudioSource> walkSOund;
    bool detectionCheck = false;
    float interval = 0.5f;
    float fireRate = 0.5f;
    float nextFire = 0;
    Ref<NavMeshAgent> agent;
    float lookRadius = 10;
    bool walkChek = false;
    bool damageCheck = false;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onParticleCollision(GameObject& other) override;

    void Damage(int damageAmount);
    void shoot();
    void chase();
    void patrol();
    void shootLaser();
    void hideLaser();
    void mechWalkPlay();
    void mechWalkStop();
    void startUpAndDown();
    void startCrouch();
    void resetDamage();
    void die();
    void destroyEnemy();
    void lookAtTarget();

  private:
    void markDetected();
    float firingRange() const;
};

}  // namespace ember
