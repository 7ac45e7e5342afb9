#pragma once
// The armed gunman: like EnemyAI it notices the hero and follows him for good, and it aims
// its gun (a MuzzleFire) at him and keeps it firing while he is within stopDistance. Its
// Damage does not mark it detected; only its contacts do. Removed 5 s after death.

#include "enemies/EnemyBase.h"

namespace ember {

class MuzzleFire;

class EnemyAI2 : public EnemyBase {
    EMBER_COMPONENT(EnemyAI2, EnemyBase)

  public:
    static constexpr int kFlameDamage = 2;
    static constexpr int kHitBoxDamage = 15;
    static constexpr int kShieldDamage = 34;
    static constexpr float kSinkSpeed = 2.5f;
    static constexpr float kRemoveDelay = 5;

    Ref<MuzzleFire> muzzleFire;
    float stopDistance = 2;
    bool oneTimeCheck = false;
    bool isSinking = false;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onParticleCollision(GameObject& other) override;

    void Damage(int damageAmount);
    void die();

  private:
    void markDetected();
};

}  // namespace ember
