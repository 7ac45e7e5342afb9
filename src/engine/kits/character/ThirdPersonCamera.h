#pragma once
// The main camera behind the hero: orbits a point `height` above the target with the axes
// "Mouse X" (yaw) and "Mouse Y" (pitch, held between minPitch and maxPitch), looks at that
// point from `distance` away, and pulls in when something solid lies in between. A vehicle
// takes the camera over by disabling this component and gives it back by enabling it.
// Without a target it follows the active object tagged "Player" (the chosen hero) and
// turns behind each hero it comes to follow.
// While a lock-on target is set the camera turns (at lockTurnSpeed) so that it looks
// through the pivot at the target's aim point, whatever the axes say; the pivot then moves
// lockShoulder to the right, so that the target shows beside the hero instead of behind him.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace ember {

class LockOnTarget;

class ThirdPersonCamera : public Component {
    EMBER_COMPONENT(ThirdPersonCamera, Component)

  public:
    static constexpr const char* kPlayerTag = "Player";

    Ref<Transform> target;  // empty: the active object tagged "Player"
    float distance = 4.0f;
    float height = 1.6f;
    // Current orbit angles in degrees; positive pitch looks down on the target.
    float yaw = 0.0f;
    float pitch = 15.0f;
    float minPitch = -20.0f;
    float maxPitch = 60.0f;
    float orbitSpeed = 180.0f;  // degrees per second at full axis
    // The camera is a sphere of this radius when it pulls in, and comes no closer than
    // minDistance.
    float collisionRadius = 0.2f;
    float minDistance = 0.4f;
    int collisionMask = kDefaultRaycastLayers;
    float lockTurnSpeed = 360.0f;  // degrees per second towards a locked target
    float lockShoulder = 0.8f;     // metres the pivot moves right while locked
    Ref<LockOnTarget> lockTarget;  // set by the lock-on; not scene data

    // Places the camera for the current angles at once.
    void snap();

    void lateUpdate() override;

  private:
    Transform* followed();
    Vector3 pivotOf(const Transform& t) const;

    Ref<Transform> found_;
};

}  // namespace ember
