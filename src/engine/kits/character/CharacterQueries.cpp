#include "engine/kits/character/CharacterQueries.h"

#include "engine/core/GameObject.h"

namespace ember {

namespace {
// A cast that meets the character's own collider starts again just inside it; the physics
// ignores shapes a sphere starts in. A few rounds cover a character of several parts.
constexpr int kMaxSelfHits = 6;
constexpr float kPastSelf = 1e-3f;
}  // namespace

bool CharacterQueries::isPartOf(const Collider& collider, const Transform& self) {
    const Transform& t = collider.gameObject().transform();
    return &t == &self || t.isChildOf(self);
}

bool CharacterQueries::sphereCast(const Transform& self, const Vector3& origin, float radius,
                                  const Vector3& direction, RaycastHit& hit, float maxDistance,
                                  int layerMask) {
    Vector3 from = origin;
    float travelled = 0;
    for (int round = 0; round < kMaxSelfHits; ++round) {
        RaycastHit h;
        if (!Physics::sphereCast(from, radius, direction, h, maxDistance - travelled, layerMask))
            return false;
        if (!h.collider || !isPartOf(*h.collider, self)) {
            h.distance += travelled;
            hit = h;
            return true;
        }
        const float step = h.distance + kPastSelf;
        travelled += step;
        if (travelled >= maxDistance) return false;
        from = from + direction * step;
    }
    return false;
}

bool CharacterQueries::raycast(const Transform& self, const Vector3& origin,
                               const Vector3& direction, RaycastHit& hit, float maxDistance,
                               int layerMask) {
    for (RaycastHit& h : Physics::raycastAll(origin, direction, maxDistance, layerMask)) {
        if (h.collider && isPartOf(*h.collider, self)) continue;
        hit = h;
        return true;
    }
    return false;
}

}  // namespace ember
