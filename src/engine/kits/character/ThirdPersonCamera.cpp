/*
 * Keeps the view as two angles, yaw and pitch, and derives the camera's place from them.
 * lateUpdate() changes the angles, from the lock-on target or from the axes, and ends in snap(),
 * which clamps the pitch and places the camera. snap() can also be called alone after the angles
 * are set from outside. Both rely on followed(), which may itself reset yaw.
 */
#include "engine/kits/character/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(ThirdPersonCamera)

void ThirdPersonCamera::describe(Reflect<ThirdPersonCamera>& r) {
    r.field("target", &ThirdPersonCamera::target)
        .field("distance", &ThirdPersonCamera::distance)
        .field("height", &ThirdPersonCamera::height)
        .field("yaw", &ThirdPersonCamera::yaw)
        .field("pitch", &ThirdPersonCamera::pitch)
        .field("minPitch", &ThirdPersonCamera::minPitch)
        .field("maxPitch", &ThirdPersonCamera::maxPitch)
        .field("orbitSpeed", &ThirdPersonCamera::orbitSpeed)
        .field("collisionRadius", &ThirdPersonCamera::collisionRadius)
        .field("minDistance", &ThirdPersonCamera::minDistance)
        .field("collisionMask", &ThirdPersonCamera::collisionMask)
        .field("lockTurnSpeed", &ThirdPersonCamera::lockTurnSpeed, atLeast(0))
        .field("lockShoulder", &ThirdPersonCamera::lockShoulder);
}

void ThirdPersonCamera::lateUpdate() {
    const float dt = world().time().deltaTime();
    Input& in = world().system<Input>();
    // Fetched before the angles change, because coming to a new hero overwrites yaw.
    Transform* t = followed();
    if (lockTarget && lockTarget->lockable() && t) {
        const Vector3 to = lockTarget->aimPoint() - pivotOf(*t);
        if (to.sqrMagnitude() > 1e-4f) {
            const Vector3 d = to.normalized();
            // Yaw 0 looks along +z, so a target along +x gives atan2(1, 0) = 90 degrees. The pitch
            // is negated because positive looks down: d.y = 0.5 gives -30.
            const float wantYaw = std::atan2(d.x, d.z) * math::kRad2Deg;
            const float wantPitch = -std::asin(math::clamp(d.y, -1.0f, 1.0f)) * math::kRad2Deg;
            const float step = lockTurnSpeed * dt;
            // Turns the short way round: from yaw 350 to 10 is +20, not -340, and a step of 6 ends
            // at 356.
            yaw = math::repeat(yaw + math::clamp(math::deltaAngle(yaw, wantYaw), -step, step),
                               360.0f);
            pitch += math::clamp(wantPitch - pitch, -step, step);
        }
    } else {
        yaw = math::repeat(yaw + in.getAxis("Mouse X") * orbitSpeed * dt, 360.0f);
        pitch -= in.getAxis("Mouse Y") * orbitSpeed * dt;
    }
    snap();
}

Transform* ThirdPersonCamera::followed() {
    if (Transform* t = target.get()) return t;
    // The hero found is kept until he is gone or inactive; then the tag is searched again. An
    // explicit target never gets here, so it leaves yaw alone.
    if (!found_ || !found_->gameObject().activeInHierarchy()) {
        GameObject* hero = world().findWithTag(kPlayerTag);
        found_ = hero ? &hero->transform() : nullptr;
        if (hero) yaw = hero->transform().eulerAngles().y;
    }
    return found_.get();
}

Vector3 ThirdPersonCamera::pivotOf(const Transform& t) const {
    Vector3 pivot = t.position() + Vector3::up() * height;
    // The shift follows yaw only, so pitching the view does not raise or lower the pivot.
    if (lockTarget && lockTarget->lockable())
        pivot += Quaternion::euler(0, yaw, 0) * Vector3::right() * lockShoulder;
    return pivot;
}

void ThirdPersonCamera::snap() {
    // With minPitch above maxPitch the range shrinks to minPitch alone.
    pitch = math::clamp(pitch, minPitch, std::max(minPitch, maxPitch));
    Transform* t = followed();
    if (!t) return;
    const Vector3 pivot = pivotOf(*t);
    const Quaternion rotation = Quaternion::euler(pitch, yaw, 0);
    const Vector3 back = rotation * Vector3::back();
    float reach = std::max(0.0f, distance);
    // The target's own colliders (those of the body it belongs to) never count as a wall.
    const Rigidbody* body = t->gameObject().getComponentInParent<Rigidbody>();
    const Transform& self = body ? body->transform() : *t;
    RaycastHit hit;
    if (reach > 0 &&
        CharacterQueries::sphereCast(self, pivot, collisionRadius, back, hit, reach, collisionMask))
        reach = std::max(std::min(minDistance, reach), hit.distance);
    transform().setPosition(pivot + back * reach);
    transform().setRotation(rotation);
}

}  // namespace ember
