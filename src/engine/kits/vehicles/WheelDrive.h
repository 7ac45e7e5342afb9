#pragma once
// How a wheeled vehicle's controls become its RaycastVehicle's: the engine pushes up to the
// top speed, pulling the other way brakes first, the steering eases to its lock (less of it
// the faster the vehicle goes), and a parked vehicle holds on its brakes.

#include "engine/kits/StructCodec.h"

namespace ember {

class RaycastVehicle;

struct WheelSetting {
    float stiffness = 20;       // the suspension's springs (RaycastVehicle::suspensionStiffness)
    float engineForce = 3500;   // newtons on each driven wheel at full throttle
    float brakeForce = 3000;    // newtons on each braked wheel at full brake
    float maxSteer = 32;        // degrees at standstill
    float steerAtSpeed = 0.35f; // 0..1: the share of maxSteer left at top speed
    float steerSpeed = 120;     // degrees a second the steering turns
};

template <>
struct FieldCodec<WheelSetting> : StructCodec<WheelSetting> {
    static std::string name() {
        return "wheel setting {stiffness, engineForce, brakeForce, maxSteer, steerAtSpeed, "
               "steerSpeed}";
    }
    static auto members() {
        using S = WheelSetting;
        return std::tuple{member("stiffness", &S::stiffness),
                          member("engineForce", &S::engineForce),
                          member("brakeForce", &S::brakeForce),
                          member("maxSteer", &S::maxSteer),
                          member("steerAtSpeed", &S::steerAtSpeed),
                          member("steerSpeed", &S::steerSpeed)};
    }
};

namespace wheels {
// One step of `dt` seconds; throttle and steer -1..1, speeds in metres a second.
void drive(RaycastVehicle& v, const WheelSetting& s, float throttle, float steer, bool handbrake,
           float maxSpeed, float reverseSpeed, float dt);
void park(RaycastVehicle& v, const WheelSetting& s);
}  // namespace wheels

}  // namespace ember
