/*
 * Answers ray and swept-sphere queries against the colliders' own geometry. Each query first syncs
 * moved transforms, then walks the candidates along the ray and runs the exact shape test on them
 * in a callback. The closest-hit queries shorten their reach as they find hits, while the
 * collecting query keeps it fixed and sorts at the end.
 */
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>

namespace ember::detail {

// The walks leave out other layers by the filter groups of the library's proxies, before
// any shape test.
ColliderEntry* PhysicsImpl::raycast(const Vector3& origin, const Vector3& direction,
                                    float maxDistance, int layerMask, bool triggers,
                                    shapes::Hit& hit) {
    sync();
    ColliderEntry* best = nullptr;
    float limit = maxDistance;
    walkRay(origin, direction, limit, 0, triggers, Filter{layerMask, 0}, [&](ColliderEntry& e) {
        shapes::Hit h;
        if (shapes::raycast(e.geom, origin, direction, limit, h)) {
            // An accepted hit shortens the reach for the tests that follow: after a hit at 5, a
            // collider at 6 is out of reach and cannot replace it.
            limit = h.distance;
            hit = h;
            best = &e;
        }
    });
    // Null means no hit, and the caller's hit is then left as it was.
    return best;
}

// Appends to out without clearing it and sorts the whole vector, so the caller passes an empty
// one.
void PhysicsImpl::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             int layerMask, bool triggers,
                             std::vector<std::pair<ColliderEntry*, shapes::Hit>>& out) {
    sync();
    float limit = maxDistance;
    walkRay(origin, direction, limit, 0, triggers, Filter{layerMask, 0}, [&](ColliderEntry& e) {
        shapes::Hit h;
        if (shapes::raycast(e.geom, origin, direction, limit, h)) out.emplace_back(&e, h);
    });
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second.distance < b.second.distance; });
}

ColliderEntry* PhysicsImpl::sphereCast(const Vector3& origin, float radius,
                                       const Vector3& direction, float maxDistance, int layerMask,
                                       bool triggers, shapes::Hit& hit) {
    sync();
    ColliderEntry* best = nullptr;
    float limit = maxDistance;
    walkRay(origin, direction, limit, radius, triggers, Filter{layerMask, 0},
            [&](ColliderEntry& e) {
                shapes::Hit h;
                if (shapes::sphereCast(e.geom, origin, direction, radius, limit, h)) {
                    limit = h.distance;
                    hit = h;
                    best = &e;
                }
            });
    return best;
}

}  // namespace ember::detail
