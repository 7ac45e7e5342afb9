#pragma once
// The main camera while a vehicle is driven: behind `target` at `distance`, `height` over
// it, pitched down by `angle` degrees, turning after the vehicle's heading. New values
// (setProperties) are eased into over a second or so; a wall between the vehicle and the
// camera pulls it in. The driver switches it on in place of the hero's camera and back.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace ember {

class VehicleCamera : public Component {
    EMBER_COMPONENT(VehicleCamera, Component)

  public:
    Ref<Transform> target;
    float newDistance = 14;  // metres
    float newHeight = 2.5f;  // metres
    float newAngle = 4;      // degrees down
    float followSpeed = 4;   // per second: how fast it turns after the vehicle
    float easeSpeed = 2;     // per second: how fast new values are taken up
    float collisionRadius = 0.3f;
    int collisionMask = kDefaultRaycastLayers;

    // As they are now, easing towards the new values.
    float distance() const { return distance_; }
    float height() const { return height_; }
    float angle() const { return angle_; }

    void setProperties(float dist, float height, float angle);
    // Behind the target with the new values at once.
    void snap();

    void onEnable() override;
    void lateUpdate() override;

  private:
    void place();
    float distance_ = 14, height_ = 2.5f, angle_ = 4, yaw_ = 0;
};

}  // namespace ember
