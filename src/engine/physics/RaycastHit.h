#pragma once
// What a ray cast or sphere cast hit. The references read as empty once their targets are
// destroyed.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

struct RaycastHit {
    Vector3 point = Vector3::zero();
    Vector3 normal = Vector3::zero();
    float distance = 0;
    Ref<Collider> collider;
    // The collider's object.
    Ref<GameObject> gameObject;
    // The body the collider is part of, if any.
    Ref<Rigidbody> rigidbody;

    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace ember
