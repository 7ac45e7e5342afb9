#pragma once
// A pedestrian of the city: wanders to random points of the whole navigation mesh, and when
// a vehicle tagged "Vehicle" strikes it faster than 10 m/s it becomes a ragdoll that is
// thrown off, cries out and is removed 10 s later.
//
// A new destination is chosen once the last one is reached (or none could be planned),
// not on every frame: a goal that changes before anyone gets there only costs paths.

#include "engine/core/Behaviour.h"
#include "engine/math/MathUtil.h"

namespace ember {

class AICharacter;
class NavMeshAgent;

class My_AI_Controller : public Behaviour {
    EMBER_COMPONENT(My_AI_Controller, Behaviour)

  public:
    static constexpr float kStrikeSpeed = 10;  // metres a second, to be exceeded

    Ref<Transform> playerRoot;  // the ragdoll: every body and collider below it
    Vector3 minBoundsPoint = Vector3::zero();
    Vector3 maxBoundsPoint = Vector3::zero();
    float boundsSize = -math::kInfinity;  // negative until the box is worked out

    NavMeshAgent* agent() const { return agent_.get(); }
    AICharacter* character() const { return character_.get(); }
    bool struck() const { return struck_; }

    virtual void MuckAbout();
    Vector3 GetRandomTargetPoint();
    void DisableRagdoll(bool active);

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    Ref<NavMeshAgent> agent_;
    Ref<AICharacter> character_;
    bool struck_ = false;
};

}  // namespace ember
