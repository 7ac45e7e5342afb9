/*
 * Turns pointer drags into yaw and pitch velocities, adds these to two stored angles and places
 * the camera from the angles. awake takes the angles from the current rotation; orbitPlayer takes
 * them again when it changes the target. After that lateUpdate works from the stored angles, not
 * from the transform.
 */
#include "hero/OrbitCam.h"

#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(OrbitCam)

void OrbitCam::describe(Reflect<OrbitCam>& r) {
    r.field("target", &OrbitCam::target)
        .field("distance", &OrbitCam::distance)
        .field("xSpeed", &OrbitCam::xSpeed)
        .field("ySpeed", &OrbitCam::ySpeed)
        .field("yMinLimit", &OrbitCam::yMinLimit)
        .field("yMaxLimit", &OrbitCam::yMaxLimit)
        .field("smoothTime", &OrbitCam::smoothTime)
        .field("rotationYAxis", &OrbitCam::rotationYAxis)
        .field("rotationXAxis", &OrbitCam::rotationXAxis)
        .field("velocityX", &OrbitCam::velocityX)
        .field("velocityY", &OrbitCam::velocityY)
        .field("heli", &OrbitCam::heli)
        .method("orbitPlayer", &OrbitCam::orbitPlayer);
}

// Wraps by one turn at most, then clamps: with limits -20 and 80, 370 becomes 10, while 350 is not
// wrapped and ends at 80.
float OrbitCam::clampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return math::clamp(angle, min, max);
}

void OrbitCam::awake() {
    const Vector3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    // The orbit sets the rotation; contacts must not spin the camera.
    if (Rigidbody* body = getComponent<Rigidbody>()) body->setFreezeRotation(true);
}

void OrbitCam::orbitPlayer() {
    GameObject* hero = world().findWithTag("Player");
    if (!hero) return;
    target = &hero->transform();
    // A pitch read as 350 is stored as -10; kept as 350, it would be clamped to yMaxLimit at the
    // next update.
    const Vector3 angles = transform().eulerAngles();
    rotationYAxis = angles.y;
    // Euler x comes as 0..360; looking up is negative pitch here.
    rotationXAxis = angles.x > 180 ? angles.x - 360 : angles.x;
    // Spin left from an earlier drag would turn the new orbit away from the current view.
    velocityX = velocityY = 0;
}

void OrbitCam::lateUpdate() {
    if (!target) return;
    Input& input = world().system<Input>();
    if (input.pointerHeld()) {
        velocityX += xSpeed * input.getAxisRaw("Mouse X");
        velocityY += ySpeed * input.getAxisRaw("Mouse Y");
    }
    rotationYAxis += velocityX;
    rotationXAxis = clampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);

    const Quaternion rotation = Quaternion::euler(rotationXAxis, rotationYAxis, 0);
    // The offset points backwards along the view, which keeps the target in the centre: with no
    // rotation and a distance of 5, the camera sits 5 units behind it on z.
    const Vector3 position = rotation * Vector3{0, 0, -distance} + target->position();
    transform().setRotation(rotation);
    transform().setPosition(position);

    const float dt = time().deltaTime();
    // With a dt of 0.02 and a smoothTime of 2, each frame takes off 4 percent, so 10 becomes 9.6.
    velocityX = math::lerp(velocityX, 0, dt * smoothTime);
    velocityY = math::lerp(velocityY, 0, dt * smoothTime);
    if (heli) heli->transform().setRotation(rotation);
}

}  // namespace ember
