/*
 * Floats a rigidbody by accelerations worked out anew in each drive call: lift from a downward
 * ray, thrust along the nose and a sideways pull against drift. Turning sets the angular velocity
 * outright. Nothing is remembered between calls.
 */
#include "engine/kits/vehicles/HoverController.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(HoverController)

void HoverController::describe(Reflect<HoverController>& r) {
    r.field("hoverSetting", &HoverController::hoverSetting)
        .field("hoverLayers", &HoverController::hoverLayers);
}

void HoverController::drive(float dt) {
    Rigidbody* rb = body();
    if (!rb) return;
    const HoverSetting& s = hoverSetting;
    Transform& t = transform();
    const Vector3 up = Vector3::up();
    Vector3 v = rb->velocity();
    RaycastHit hit;
    if (Physics::raycast(t.position(), Vector3::down(), hit, s.hoverHeight * 2, hoverLayers)) {
        // Cancels gravity at the hover height and springs back towards it.
        const float below = s.hoverHeight - hit.distance;
        // At the defaults, resting 0.2 m too low adds 30 * 0.2 = 6 to what cancels gravity. Beyond
        // twice hoverHeight the ray finds nothing and there is no lift.
        const float lift = -Physics::gravity().y + s.spring * below - s.damping * v.y;
        rb->addForce(up * lift, ForceMode::Acceleration);
    }
    const Vector3 forward = t.forward();
    const Vector3 right = t.right();
    const float along = Vector3::dot(v, forward);
    const float limit = along >= 0 ? maxSpeed : reverseSpeed;
    float push = std::clamp(throttle, -1.0f, 1.0f) * s.thrust;
    // The handbrake overrides the throttle. At a speed limit only push that would add speed is
    // dropped, so braking still works.
    if (handbrake) push = -along * 2;
    else if ((push > 0 && along >= limit) || (push < 0 && -along >= limit)) push = 0;
    rb->addForce(forward * push, ForceMode::Acceleration);
    const float drift = Vector3::dot(v, right);
    // The cap at 1 lets a step remove the whole drift at most, never reverse it.
    rb->addForce(right * (-drift * std::min(1.0f, s.grip * dt) / std::max(dt, 1e-4f)),
                 ForceMode::Acceleration);
    rb->setAngularVelocity(up * (std::clamp(steer, -1.0f, 1.0f) * s.turnRate * math::kDeg2Rad));
}

}  // namespace ember
