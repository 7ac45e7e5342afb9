#pragma once
// What a behaviour learns about a new contact in onCollisionEnter: the other side.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

struct ContactPoint {
    Vector3 point = Vector3::zero();
    // Points away from the other side, towards the receiver.
    Vector3 normal = Vector3::zero();
    // Negative when the shapes overlap.
    float separation = 0;
};

struct Collision {
    // The other side's collider, its object and its body (empty for a static collider).
    Ref<Collider> collider;
    Ref<GameObject> gameObject;
    Ref<Rigidbody> rigidbody;
    // Velocity of the other side minus the receiver's, just before the impact.
    Vector3 relativeVelocity = Vector3::zero();
    std::vector<ContactPoint> contacts;

    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace ember
