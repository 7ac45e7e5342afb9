#pragma once
// The armed gunman: like EnemyAI it notices the hero and follows him for good, and it aims
// its gun (a MuzzleFire) at him and keeps it firing while he is within stopDistance. Its
// Damage does not mark it detected; only its contacts do. Removed 5 s after death.

#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class GamePlayManager;
class MuzzleFire;
class NavMeshAgent;
class Slider;

class EnemyAI2 : public Behaviour {
    EMBER_COMPONENT(EnemyAI2, Behaviour)

  public:
    static constexpr int kFlameDamage = 2;
    static constexpr int kHitBoxDamage = 15;
    static constexpr int kShieldDamage = 34;
    static constexpr float kSinkSpeed = 2.5f;
    static constexpr float kRemoveDelay = 5;

    Ref<GamePlayManager> gpm;
    int currentHealth = 100;
    Ref<MuzzleFire> muzzleFire;
    float distance = 0;
    float stopDistance = 2;
    bool playerDetected = false;
    bool isDead = false;
    Ref<AudioSource> deathSound;
    bool oneTimeCheck = false;
    bool isSinking = false;
    Ref<Slider> healthBar;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onParticleCollision(GameObject& other) override;

    void Damage(int damageAmount);
    void die();
    void changeAnimatorBool(const std::string& boolName, bool state);

  private:
    void markDetected();

    Ref<NavMeshAgent> agent_;
};

}  // namespace ember
