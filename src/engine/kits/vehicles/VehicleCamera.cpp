/*
 * Poses the camera from four stored values: distance, height, pitch and yaw. lateUpdate moves each
 * of them part of the way to its goal, while snap sets them to their goals at once; both end in
 * place, which looks for walls and writes the transform. Without a target the camera stays where
 * it is.
 */
#include "engine/kits/vehicles/VehicleCamera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(VehicleCamera)

void VehicleCamera::describe(Reflect<VehicleCamera>& r) {
    using V = VehicleCamera;
    r.field("target", &V::target)
        .field("newDistance", &V::newDistance, atLeast(0))
        .field("newHeight", &V::newHeight)
        .field("newAngle", &V::newAngle, within(-89, 89))
        .field("followSpeed", &V::followSpeed, atLeast(0))
        .field("easeSpeed", &V::easeSpeed, atLeast(0))
        .field("collisionRadius", &V::collisionRadius, atLeast(0))
        .field("collisionMask", &V::collisionMask);
}

void VehicleCamera::setProperties(float dist, float h, float a) {
    newDistance = std::max(0.0f, dist);
    newHeight = h;
    newAngle = std::clamp(a, -89.0f, 89.0f);
}

void VehicleCamera::onEnable() {
    snap();
}

void VehicleCamera::snap() {
    distance_ = newDistance;
    height_ = newHeight;
    angle_ = newAngle;
    if (target) yaw_ = target->eulerAngles().y;
    place();
}

void VehicleCamera::lateUpdate() {
    if (!target) return;
    const float dt = world().time().deltaTime();
    // The part of the remaining way covered this frame: at easeSpeed 2 a frame of 0.02 s covers
    // 0.04 of it. The cap at 1 makes a frame of 0.5 s or longer land on the goal instead of
    // passing it.
    const float ease = std::min(1.0f, easeSpeed * dt);
    distance_ = math::lerp(distance_, newDistance, ease);
    height_ = math::lerp(height_, newHeight, ease);
    angle_ = math::lerp(angle_, newAngle, ease);
    yaw_ = math::lerpAngle(yaw_, target->eulerAngles().y, std::min(1.0f, followSpeed * dt));
    place();
}

void VehicleCamera::place() {
    if (!target) return;
    const Quaternion heading = Quaternion::euler(0, yaw_, 0);
    const Vector3 pivot = target->position() + Vector3::up() * height_;
    // Level, since heading holds just the yaw: the pitch tilts the view but does not move the
    // camera.
    const Vector3 back = heading * Vector3::back();
    float reach = distance_;
    RaycastHit hit;
    if (reach > 0 && Physics::sphereCast(pivot, collisionRadius, back, hit, reach, collisionMask))
        reach = std::max(0.5f, hit.distance);
    Transform& t = transform();
    t.setPosition(pivot + back * reach);
    t.setRotation(Quaternion::euler(angle_, yaw_, 0));
}

}  // namespace ember
