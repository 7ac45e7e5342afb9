#pragma once
// A street brawler: notices the hero within detectionDistance, turns to him, walks up to
// him (on the navigation mesh when isNavMesh) and, in reach (stopDistance), punches or
// kicks every attackDelay with one of its four limb volumes (EnemyPunch). An accepted hit
// flinches it and protects it for 0.5 s; every second kick knocks it down for 1.5 s and
// it takes 1.5 s more to get up. A kick never kills: at 0 health the next blow of either
// kind does. Removed 6 s after death.

#include "enemies/EnemyBase.h"

namespace ember {

class BoxCollider;

class EnemyBrawler : public EnemyBase {
    EMBER_COMPONENT(EnemyBrawler, EnemyBase)

  public:
    static constexpr int kFlameDamage = 10;
    static constexpr float kHitProtection = 0.5f;  // seconds after an accepted hit
    static constexpr float kDownTime = 1.5f;       // lying, then getting up
    static constexpr float kRemoveDelay = 3;       // twice: to destroyEnemy, then to removal

    bool isNavMesh = false;
    Ref<GameObject> player;
    float stopDistance = 0;
    float detectionDistance = 20;
    Ref<AudioSource> hitSound;
    Ref<BoxCollider> leftPunchCollider, rightPunchCollider, leftKickCollider, rightKickhCollider;
    float attackDelay = 3;
    bool attackCheck = false;
    float colliderTime = 1.2f;
    bool downCheck = false;
    int downCounter = 0;
    bool damageCheck = false;

    void start() override;
    void update() override;
    void onParticleCollision(GameObject& other) override;

    void Damage(int damageAmount);
    void kickDamage(int damageAmount);
    void attackPlayer();
    void resetColliders();
    void setAttackColliders(bool val);
    void resumeHit();
    void getUp();
    void resumeAttack();
    void die();
    void destroyEnemy();
    void lookAtTarget();

  private:
    void killIfSpent();
};

}  // namespace ember
