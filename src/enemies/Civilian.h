#pragma once
// One behaviour, three roles by its object's tag: a "civilian" walking a route (its
// PathFollower) who stops and dodges when the hero comes near and walks on 2 s later; a
// "passenger" who, once the hero has come near, walks up to him (while he is within 15 m)
// and boards on touching him; and a "garbage" pick-up taken when the hero enters it. A
// boarded passenger or picked-up garbage is removed and `passengerDestObj` appears at
// `passengerDest`, as the run's activePassenger.

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;
class GamePlayManager;
class PathFollower;

class Civilian : public Behaviour {
    EMBER_COMPONENT(Civilian, Behaviour)

  public:
    static constexpr float kWalkUpRange = 15;  // metres
    static constexpr float kStep = 0.05f;      // metres a frame

    Ref<GamePlayManager> gpm;
    Ref<GameObject> passengerDest;
    Ref<GameObject> passengerDestObj;  // template
    Ref<GameObject> otherObj;
    bool oneTimeCheck = false;
    bool taxiFound = false;

    void startMove();
    void resumeMove();
    void dropPassenger();
    void pickGarbage();
    void civicHit();

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    void deliver();
    PathFollower* route() const;
    Animator* animator() const;
    bool gone_ = false;  // boarded or picked up: removed at the end of the frame
};

}  // namespace ember
