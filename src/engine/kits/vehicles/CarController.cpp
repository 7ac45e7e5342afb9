/*
 * Leaves a car's driving, parking and speed reading to one RaycastVehicle and the shared wheel
 * functions, which receive carSetting anew with each call. awake must come first, as it finds or
 * adds the RaycastVehicle; until then the others do nothing or use the base class.
 */
#include "engine/kits/vehicles/CarController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RaycastVehicle.h"

namespace ember {

EMBER_REGISTER(CarController)

void CarController::describe(Reflect<CarController>& r) {
    r.field("carSetting", &CarController::carSetting);
}

void CarController::awake() {
    wheels_ = getComponent<RaycastVehicle>();
    if (!wheels_) wheels_ = gameObject().addComponent<RaycastVehicle>();
}

// With no wheel on the ground the base class supplies the speed instead.
float CarController::forwardSpeed() const {
    return wheels_ && wheels_->groundedWheels() > 0 ? wheels_->forwardSpeed()
                                                     : VehicleController::forwardSpeed();
}

void CarController::drive(float dt) {
    if (wheels_)
        wheels::drive(*wheels_, carSetting, throttle, steer, handbrake, maxSpeed, reverseSpeed, dt);
}

void CarController::park() {
    if (wheels_) wheels::park(*wheels_, carSetting);
}

}  // namespace ember
