#pragma once
// Walks a character where its NavMeshAgent takes it: turns it towards the agent's way (the
// agent leaves turning alone) and tells its animator how fast it goes (float "speed").
// Farther than wanderNear metres from the main camera it stops where it is: its agent
// leaves the crowd until the camera comes back within reach (looked at every lookInterval
// seconds), so walkers that nobody sees cost nothing. 0 never stops it.

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;
class NavMeshAgent;

class AIWalkingControl : public Behaviour {
    EMBER_COMPONENT(AIWalkingControl, Behaviour)

  public:
    float turnSpeed = 360;     // degrees a second
    float wanderNear = 60;     // metres
    float lookInterval = 0.5f; // seconds

    bool resting() const { return resting_; }

    void awake() override;
    void update() override;

  private:
    Ref<NavMeshAgent> agent_;
    Ref<GameObject> camera_;
    Ref<Animator> anim_;
    float lookIn_ = 0;
    bool resting_ = false;
};

}  // namespace ember
