/*
 * Runs in lateUpdate, so the target's move in update is already in the position it reads. Yaw and
 * height are eased separately, then the camera is placed and turned.
 */
#include "hero/SmoothFollowCSharp.h"

#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(SmoothFollowCSharp)

void SmoothFollowCSharp::describe(Reflect<SmoothFollowCSharp>& r) {
    r.field("target", &SmoothFollowCSharp::target)
        .field("distance", &SmoothFollowCSharp::distance)
        .field("height", &SmoothFollowCSharp::height)
        .field("heightDamping", &SmoothFollowCSharp::heightDamping)
        .field("rotationDamping", &SmoothFollowCSharp::rotationDamping);
}

void SmoothFollowCSharp::lateUpdate() {
    if (!target) return;
    const float dt = time().deltaTime();
    const Vector3 targetPosition = target->position();
    const float wantedRotationAngle = target->eulerAngles().y;
    const float wantedHeight = targetPosition.y + height;

    Transform& self = transform();
    // Covers a share of the gap each frame: damping 3 at 0.02 s closes 6% of it. lerpAngle takes
    // the short way round, so 350 to 10 passes through 0.
    const float currentRotationAngle =
        math::lerpAngle(self.eulerAngles().y, wantedRotationAngle, rotationDamping * dt);
    const float currentHeight = math::lerp(self.position().y, wantedHeight, heightDamping * dt);

    const Quaternion currentRotation = Quaternion::euler(0, currentRotationAngle, 0);
    // A yaw-only rotation keeps `distance` horizontal; the eased height then replaces y.
    Vector3 position = targetPosition - currentRotation * Vector3::forward() * distance;
    position.y = currentHeight;
    self.setPosition(position);
    self.lookAt(targetPosition);
}

}  // namespace ember
