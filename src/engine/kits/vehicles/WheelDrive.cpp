/*
 * Turns throttle, steering and handbrake into the force, brake and steering values of a
 * RaycastVehicle. Both functions overwrite those values outright, apart from the steering in
 * drive, which starts from its last value; so one call to either per step decides what the vehicle
 * does.
 */
#include "engine/kits/vehicles/WheelDrive.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/physics/RaycastVehicle.h"

namespace ember::wheels {

namespace {
// Below this a vehicle counts as standing, so pulling back starts reversing.
constexpr float kStanding = 0.5f;
// What a vehicle rolls against with no throttle: its own friction.
constexpr float kRollingBrake = 0.05f;
}  // namespace

void drive(RaycastVehicle& v, const WheelSetting& s, float throttle, float steer, bool handbrake,
           float maxSpeed, float reverseSpeed, float dt) {
    v.suspensionStiffness = s.stiffness;
    const float speed = v.forwardSpeed();
    throttle = std::clamp(throttle, -1.0f, 1.0f);
    float engine = 0, brake = 0;
    if (throttle > 0) {
        if (speed < -kStanding)
            brake = s.brakeForce * throttle;
        else if (speed < maxSpeed)
            engine = s.engineForce * throttle;
    } else if (throttle < 0) {
        // Still rolling forward faster than 0.5, a negative throttle brakes; below that it drives
        // backwards at 60% force, so -1 with 3500 gives -2100.
        if (speed > kStanding)
            brake = s.brakeForce * -throttle;
        else if (speed > -reverseSpeed)
            engine = s.engineForce * throttle * 0.6f;
    } else {
        brake = s.brakeForce * kRollingBrake;
    }
    // Comes after the throttle cases so that it overrides whatever they chose.
    if (handbrake) {
        engine = 0;
        brake = s.brakeForce;
    }
    v.engineForce = engine;
    v.brakeForce = brake;
    // With maxSteer 32 and steerAtSpeed 0.35, half speed leaves a share of 0.675, or 21.6 degrees,
    // and top speed 11.2. The floor of 1 avoids dividing by zero.
    const float share = math::lerp(1.0f, s.steerAtSpeed,
                                   std::clamp(std::fabs(speed) / std::max(maxSpeed, 1.0f), 0.0f, 1.0f));
    const float wanted = std::clamp(steer, -1.0f, 1.0f) * s.maxSteer * share;
    v.steering = math::moveTowards(v.steering, wanted, s.steerSpeed * dt);
}

void park(RaycastVehicle& v, const WheelSetting& s) {
    v.suspensionStiffness = s.stiffness;
    v.engineForce = 0;
    v.brakeForce = s.brakeForce;
    v.steering = 0;
}

}  // namespace ember::wheels
