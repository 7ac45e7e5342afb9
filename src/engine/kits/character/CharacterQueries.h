#pragma once
// Physics casts for characters and their cameras that must look past the character itself:
// hits on colliders of the character's object or its children are passed through.

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace ember {

class CharacterQueries {
  public:
    CharacterQueries() = delete;

    static bool sphereCast(const Transform& self, const Vector3& origin, float radius,
                           const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask);
    static bool raycast(const Transform& self, const Vector3& origin, const Vector3& direction,
                        RaycastHit& hit, float maxDistance, int layerMask);
    // The collider sits on `self` or below it.
    static bool isPartOf(const Collider& collider, const Transform& self);
};

}  // namespace ember
