#pragma once
// A wheeled vehicle on the Rigidbody of its object: each step every VehicleWheel below it
// casts a ray down its suspension, and the springs carry the body, the driven wheels push
// it, the braked ones hold it and the steered ones turn it, with sideways grip up to
// frictionSlip. It acts only while its body is dynamic (a kinematic body is moved by
// whoever moves it), and takes its wheels in when it first acts.
//
// Axes are the body's: +Z forward, +Y up, +X right; positive steering turns right.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Physics.h"

namespace ember {

class PhysicsWorld;
namespace detail {
struct PhysicsImpl;
struct VehicleEntry;
}  // namespace detail

class RaycastVehicle : public Component {
    EMBER_COMPONENT(RaycastVehicle, Component)

  public:
    ~RaycastVehicle() override;

    // Suspension, per unit of the body's mass: a spring of suspensionStiffness (newtons per
    // metre per kilogram) that damps at suspensionDamping while stretching and at
    // suspensionCompression while compressed.
    float suspensionStiffness = 20;
    float suspensionDamping = 2.3f;
    float suspensionCompression = 4.4f;
    float maxSuspensionTravel = 0.3f;  // metres either way from rest
    float maxSuspensionForce = 60000;  // newtons a wheel
    // Sideways grip: how much of a wheel's load it can hold before it slides.
    float frictionSlip = 2.5f;
    // 0..1: how much of the side forces may roll the body over (1: all, as they act).
    float rollInfluence = 0.1f;
    int wheelLayers = kDefaultRaycastLayers;  // what the wheels stand on

    // Controls, applied from the next step; not scene data.
    float engineForce = 0;  // newtons on each driven wheel; negative backs up
    float brakeForce = 0;   // newtons on each braked wheel
    float steering = 0;     // degrees on each steered wheel

    // Along the body's forward axis, metres a second, as of the last step.
    float forwardSpeed() const { return forwardSpeed_; }
    int groundedWheels() const { return grounded_; }
    int wheelCount() const { return wheels_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;
    PhysicsWorld* system_ = nullptr;
    detail::VehicleEntry* entry_ = nullptr;
    float forwardSpeed_ = 0;
    int grounded_ = 0;
    int wheels_ = 0;
};

}  // namespace ember
