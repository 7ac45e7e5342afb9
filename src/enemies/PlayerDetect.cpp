/*
 * Swings the head between two yaws fixed at the start, then looks along the new direction, so
 * seesPlayer_ always belongs to this frame's pose.
 */
#include "enemies/PlayerDetect.h"

#include "engine/math/MathUtil.h"
#include "engine/physics/Physics.h"

namespace ember {

EMBER_REGISTER(PlayerDetect)

void PlayerDetect::describe(Reflect<PlayerDetect>& r) {
    r.field("Angle", &PlayerDetect::Angle)
        .field("speed", &PlayerDetect::speed)
        .field("Range", &PlayerDetect::Range)
        .field("pointA", &PlayerDetect::pointA)
        .field("pointB", &PlayerDetect::pointB);
}

void PlayerDetect::start() {
    // A yaw of 350 with Angle 70 gives 420 and 280. They are left unwrapped so that the lerp
    // passes through 350 and not the long way round.
    const Vector3 e = transform().localEulerAngles();
    pointA = {e.x, e.y + Angle, e.z};
    pointB = {e.x, e.y - Angle, e.z};
}

void PlayerDetect::update() {
    // At speed 2, a time of 0.25 s gives t = 0.5, the middle of the sweep, and 0.5 s gives 1, the
    // far side.
    const float t = math::pingPong(time().time() * speed, 1);
    transform().setLocalEulerAngles(Vector3::lerp(pointA, pointB, t));
    RaycastHit hit;
    seesPlayer_ = Physics::raycast(transform().position(), transform().forward(), hit, Range) &&
                  hit.gameObject && hit.gameObject->compareTag("Player");
}

}  // namespace ember
