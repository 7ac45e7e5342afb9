#pragma once
// The basic gunman: stands until it notices the hero (the hero entering its detection
// sphere, or a hurting contact), then looks at him and follows him on the navigation mesh
// for good. Its attack lives in its animation states, driven by "isClose" (the scene's
// controller swings its fists, EnemyPunch volumes). Dies at zero health, counts one kill
// however many hits follow, lies for 3 s, sinks for 3 s and is gone.

#include <string>

#include "enemies/EnemyBase.h"

namespace ember {

class EnemyAI : public EnemyBase {
    EMBER_COMPONENT(EnemyAI, EnemyBase)

  public:
    static constexpr int kFlameDamage = 2;
    static constexpr int kHitBoxDamage = 22;
    static constexpr float kHitGrace = 2;       // seconds after start before "hitBox" hurts
    static constexpr float kGetUpDelay = 0.7f;  // the hit reaction while isHadu
    static constexpr float kLieTime = 3;        // from death to sinking
    static constexpr float kSinkTime = 3;       // from sinking to removal

    EnemyAI() { currentHealth = 3; }

    float stopDistance = 0;
    bool isSinking = false;
    float sinkSpeed = 2.5f;
    bool allowHit = false;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onParticleCollision(GameObject& other) override;

    void Damage(int damageAmount);
    void die();
    void destroyEnemy();
    void allowEnemyToHit();
    void getUp();

  private:
    void markDetected();
    void hitByHitBox();
};

}  // namespace ember
