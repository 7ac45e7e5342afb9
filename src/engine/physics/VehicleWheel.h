#pragma once
// One wheel of a RaycastVehicle: an object below the vehicle's body whose position, when
// the vehicle first takes it in, is where its suspension hangs from (the wheel's centre
// with the spring at rest is suspensionRestLength below it). The vehicle then places the
// object each step where the wheel is, turned by the steering and rolled by its spin, so
// a drawn wheel on it (or below it) goes round.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

namespace detail {
struct PhysicsImpl;
}

class VehicleWheel : public Component {
    EMBER_COMPONENT(VehicleWheel, Component)

  public:
    float radius = 0.35f;               // metres
    float suspensionRestLength = 0.3f;  // metres
    bool steered = false;               // turned by the vehicle's steering
    bool driven = false;                // pushed by the engine
    bool braked = true;

    // After each step of its vehicle; not scene data.
    bool grounded = false;
    float suspensionLength = 0;  // metres, current
    float spin = 0;              // degrees rolled so far

  private:
    friend class RaycastVehicle;
    friend struct detail::PhysicsImpl;
    bool captured_ = false;
    Vector3 connection_ = Vector3::zero();  // in the vehicle's axes
    Quaternion rest_ = Quaternion::identity();  // the object's rotation in the vehicle's axes
};

}  // namespace ember
