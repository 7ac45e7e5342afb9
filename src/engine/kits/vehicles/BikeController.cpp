/*
 * Rides on a RaycastVehicle that awake() finds or adds, leaves the wheel work to the shared wheels
 * functions and tilts a separate transform on top. drive() leans it into the steering, and park()
 * sets it upright.
 */
#include "engine/kits/vehicles/BikeController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/RaycastVehicle.h"

namespace ember {

EMBER_REGISTER(BikeController)

void BikeController::describe(Reflect<BikeController>& r) {
    r.field("bikeSetting", &BikeController::bikeSetting)
        .field("lean", &BikeController::lean)
        .field("maxLean", &BikeController::maxLean, within(0, 80));
}

void BikeController::awake() {
    wheels_ = getComponent<RaycastVehicle>();
    if (!wheels_) wheels_ = gameObject().addComponent<RaycastVehicle>();
}

float BikeController::forwardSpeed() const {
    // With no wheel on the ground the base class supplies the speed instead.
    return wheels_ && wheels_->groundedWheels() > 0 ? wheels_->forwardSpeed()
                                                     : VehicleController::forwardSpeed();
}

void BikeController::drive(float dt) {
    if (!wheels_) return;
    wheels::drive(*wheels_, bikeSetting, throttle, steer, handbrake, maxSpeed, reverseSpeed, dt);
    const float pace = std::clamp(std::fabs(wheels_->forwardSpeed()) / maxSpeed, 0.0f, 1.0f);
    // The lean grows with both steering and pace: maxLean 40, steer 0.5 and half of maxSpeed give
    // -10 degrees, and a standing bike stays upright.
    leanTo(-maxLean * std::clamp(steer, -1.0f, 1.0f) * pace);
}

void BikeController::park() {
    if (!wheels_) return;
    wheels::park(*wheels_, bikeSetting);
    leanTo(0);
}

void BikeController::leanTo(float degrees) {
    if (lean) lean->setLocalRotation(Quaternion::euler(0, 0, degrees));
}

}  // namespace ember
