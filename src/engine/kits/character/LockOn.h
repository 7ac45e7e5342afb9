#pragma once
// The hero's lock-on. A press of the lock button locks onto the nearest lockable target
// (LockOnTarget) within `range` that the main camera sees within viewAngle degrees of
// where it looks, or lets go of the current one. While locked, the hero faces the target
// (HeroController::faceTarget) and the third-person camera turns to frame it, so that the
// gun aims at it. The lock ends by itself when the target is removed, stops being lockable
// or gets farther than dropRange.

#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class HeroController;
class LockOnTarget;
class ThirdPersonCamera;

class LockOn : public Behaviour {
    EMBER_COMPONENT(LockOn, Behaviour)

  public:
    std::string lockButton = "Lock";
    float range = 30;      // metres
    float dropRange = 40;  // metres
    float viewAngle = 50;  // degrees either side of the camera's forward

    LockOnTarget* target() const { return target_.get(); }
    // Locks onto the best candidate now; false when there is none.
    bool lockNearest();
    void release();

    void awake() override;
    void update() override;

  private:
    ThirdPersonCamera* camera();
    void follow(LockOnTarget* t);

    Ref<HeroController> hero_;
    Ref<LockOnTarget> target_;
    Ref<ThirdPersonCamera> camera_;
};

}  // namespace ember
