#pragma once
// The kit's vehicle: what a driver gets into (CarController, BikeController,
// HoverController). It stands parked until a driver takes it over; from then on the
// vehicle step (VehicleSystem, before the physics step) drives it from `throttle`, `steer`
// and `handbrake`, which the driver sets. Taking it over makes its body dynamic and stops
// the traffic that was moving it.
//
// The driver sits at `seat` (his feet) and gets in and out at `door`; a door that opens
// is an animator with the bool "open" (`doorAnimator`). A trigger tagged "HandleTrigger"
// on the vehicle or below it is where a driver can get in.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/kits/vehicles/VehicleType.h"

namespace ember {

class Animator;
class Rigidbody;

class VehicleController : public Component {
    EMBER_COMPONENT(VehicleController, Component)

  public:
    enum class Kind { Car, Bike, Hover };
    static constexpr const char* kHandleTag = "HandleTrigger";

    VehicleType vehicleType = VehicleType::None;
    Ref<Transform> seat;  // empty: the vehicle's origin
    Ref<Transform> door;  // empty: beside the vehicle, doorOffset in its axes
    Vector3 doorOffset{-1.8f, 0, 0.4f};
    Ref<Animator> doorAnimator;
    float maxSpeed = 22;     // metres a second forwards
    float reverseSpeed = 6;  // metres a second backwards
    bool showGetInButton = true;
    // The vehicle's own controls (a tank's fire button): shown while it is driven.
    std::vector<Ref<GameObject>> whileDriven;

    // Controls while driven, -1..1; not scene data.
    float throttle = 0;
    float steer = 0;
    bool handbrake = false;

    virtual Kind kind() const { return Kind::Car; }
    // Metres a second along the vehicle's forward axis.
    virtual float forwardSpeed() const;

    GameObject* driver() const { return driver_.get(); }
    bool isDriven() const { return static_cast<bool>(driver_); }
    // Held still where it is (its traffic stops) while someone gets in.
    void hold();
    void takeOver(GameObject& driver);
    void release();

    Vector3 seatPosition() const;
    Quaternion seatRotation() const;
    Vector3 doorPosition() const;

    // One vehicle step of `dt` seconds: driven or parked.
    void vehicleStep(float dt);

    void onEnable() override;
    void onDisable() override;

  protected:
    virtual void drive(float /*dt*/) {}
    virtual void park() {}
    Rigidbody* body() const;

  private:
    void showControls(bool shown);
    Ref<GameObject> driver_;
};

}  // namespace ember
