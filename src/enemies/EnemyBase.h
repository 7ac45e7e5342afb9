#pragma once
// What the gunmen, the brawlers and the robot share: the gameplay manager and its hero, the
// distance to him, chasing him on the navigation mesh, turning towards him, the animator
// taken once, the health bar, the objective arrows, and counting a death as a kill once
// (and only while the hero lives, EnemyTargeting). Each kind keeps its own fields, rules and
// timings; the fields below are the ones they all have, and each kind describes them in its
// own order.

#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;
class AudioSource;
class GamePlayManager;
class NavMeshAgent;
class Slider;

class EnemyBase : public Behaviour {
    EMBER_COMPONENT(EnemyBase, Behaviour)

  public:
    Ref<GamePlayManager> gpm;
    int currentHealth = 100;
    float distance = 0;  // to the hero, refreshed each frame while alive
    bool playerDetected = false;
    bool isDead = false;
    Ref<AudioSource> deathSound;
    Ref<Animator> anim;
    Ref<Slider> healthBar;  // its value falls by each damage amount

    // Sets one bool of the animator of the enemy's own object.
    void changeAnimatorBool(const std::string& boolName, bool state);
    // Whether this enemy's death has been counted as a kill.
    bool killCounted() const { return killCounted_; }

  protected:
    // The start steps they share: the manager, the agent and the animator.
    void findManager();
    void takeAnimator();
    GameObject* hero() const;
    // Refreshes `distance`; false without a hero.
    bool measureDistance(const GameObject* target = nullptr);
    NavMeshAgent* navAgent() const { return agent_.get(); }
    // Heads the agent for `target` while it is active.
    void headFor(const Vector3& target);
    void stopAgent();
    // Turns smoothly about the vertical axis towards `target` (factor frame time x 5).
    void turnTowards(const Vector3& target);
    void lowerHealth(int amount);
    void setTrigger(const std::string& name);
    // Adds one to enemyDeadCount, once per enemy, unless the hero is dead; the enemy is no
    // longer a lock-on target.
    void countKill();
    // Objective arrows [first, last] of the manager turn towards this enemy.
    void pointArrows(std::size_t first = 0,
                     std::size_t last = std::numeric_limits<std::size_t>::max());
    Animator* animator() const;

  private:
    Ref<NavMeshAgent> agent_;
    bool killCounted_ = false;
};

}  // namespace ember
