/*
 * Registers a vehicle with the VehicleSystem while it is enabled and passes its body from the
 * traffic to a driver and on to parking. hold switches the traffic component off, takeOver also
 * sets the driver and makes the body dynamic, and vehicleStep then chooses drive or park by
 * whether there is a driver. release leaves the body dynamic and the traffic off, so the steps
 * after it park.
 */
#include "engine/kits/vehicles/VehicleController.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/kits/vehicles/VehicleSystem.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(VehicleController)

void VehicleController::describe(Reflect<VehicleController>& r) {
    using V = VehicleController;
    r.field("vehicleType", &V::vehicleType)
        .field("seat", &V::seat)
        .field("door", &V::door)
        .field("doorOffset", &V::doorOffset)
        .field("doorAnimator", &V::doorAnimator)
        .field("maxSpeed", &V::maxSpeed, above(0))
        .field("reverseSpeed", &V::reverseSpeed, atLeast(0))
        .field("showGetInButton", &V::showGetInButton)
        .field("whileDriven", &V::whileDriven);
}

void VehicleController::onEnable() {
    world().system<VehicleSystem>().add(*this);
}

void VehicleController::onDisable() {
    if (auto* s = world().findSystem<VehicleSystem>()) s->remove(*this);
}

Rigidbody* VehicleController::body() const {
    return getComponent<Rigidbody>();
}

float VehicleController::forwardSpeed() const {
    const Rigidbody* rb = body();
    // Projected on the forward axis: negative in reverse, and sliding sideways does not count.
    return rb ? Vector3::dot(rb->velocity(), transform().forward()) : 0;
}

void VehicleController::hold() {
    if (auto* traffic = getComponent<TrafficVehicle>()) traffic->setEnabled(false);
}

void VehicleController::showControls(bool shown) {
    for (auto& o : whileDriven)
        if (o && o->activeSelf() != shown) o->setActive(shown);
}

void VehicleController::takeOver(GameObject& d) {
    hold();
    driver_ = &d;
    showControls(true);
    if (Rigidbody* rb = body()) {
        // vehicleStep skips a kinematic body, so without this the driver's inputs would have no
        // effect.
        rb->setKinematic(false);
        rb->wakeUp();
    }
}

void VehicleController::release() {
    // A vehicle that nobody took over, as on a scripted ride, keeps its controls as they are.
    if (driver_) showControls(false);
    driver_ = nullptr;
    // Inputs are stored between steps, so the last ones would still be set when the next driver
    // takes over.
    throttle = steer = 0;
    handbrake = false;
}

Vector3 VehicleController::seatPosition() const {
    return seat ? seat->position() : transform().position();
}

Quaternion VehicleController::seatRotation() const {
    return seat ? seat->rotation() : transform().rotation();
}

Vector3 VehicleController::doorPosition() const {
    return door ? door->position() : transform().transformPoint(doorOffset);
}

void VehicleController::vehicleStep(float dt) {
    const Rigidbody* rb = body();
    if (!rb || rb->isKinematic()) return;  // moved by someone else
    if (driver_)
        drive(dt);
    else
        park();
}

}  // namespace ember
