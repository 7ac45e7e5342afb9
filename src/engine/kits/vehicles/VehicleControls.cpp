/*
 * Turns input into a lasting request to get in or out and into driving values. The request is kept
 * in drivingRequest until the opposite one is taken or other code changes it; the driving values
 * are read from Input at each call and stored nowhere. update has to run for the re-trigger timer
 * to run down.
 */
#include "engine/kits/vehicles/VehicleControls.h"

#include <algorithm>

#include "engine/kits/vehicles/SpeedMeter.h"

namespace ember {

EMBER_REGISTER(VehicleControls)

void VehicleControls::describe(Reflect<VehicleControls>& r) {
    using V = VehicleControls;
    r.field("controlMode", &V::controlMode)
        .field("retriggerTime", &V::retriggerTime, atLeast(0))
        .field("getInButton", &V::getInButton)
        .field("getOutButton", &V::getOutButton)
        .field("speedMeter", &V::speedMeter)
        .method("requestGetIn", &V::requestGetIn)
        .method("requestGetOut", &V::requestGetOut);
}

VehicleControls* VehicleControls::find(World& world) {
    return world.findObjectOfType<VehicleControls>();
}

void VehicleControls::requestGetIn() {
    // Both requests share the one timer: with retriggerTime 3, a get-in taken now also turns down
    // a get-out for the next 3 seconds. A request turned down is dropped, not queued.
    if (retriggerTimer > 0) return;
    drivingRequest = true;
    retriggerTimer = retriggerTime;
}

void VehicleControls::requestGetOut() {
    if (retriggerTimer > 0) return;
    drivingRequest = false;
    retriggerTimer = retriggerTime;
}

void VehicleControls::update() {
    retriggerTimer = std::max(0.0f, retriggerTimer - time().deltaTime());
}

float VehicleControls::throttle() const {
    return world().system<Input>().getAxis("Vertical");
}

float VehicleControls::steering() const {
    return world().system<Input>().getAxis("Horizontal");
}

bool VehicleControls::handbrake() const {
    const Input& in = world().system<Input>();
    return in.getButton("Jump") || in.getKey(Key::Space);
}

bool VehicleControls::keyDown() const {
    return world().system<Input>().getKeyDown(kKey);
}

bool VehicleControls::keyHeld() const {
    return world().system<Input>().getKey(kKey);
}

}  // namespace ember
