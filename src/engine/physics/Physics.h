#pragma once
// Physics queries for game code, on the current world. Layers: 0..31, one per object;
// layer 2 is ignored by rays unless a mask names it. Trigger colliders are left out of
// queries unless QueryTriggers::Collide is passed. A ray that starts inside a collider
// does not hit that collider.

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/ShapeTests.h"

namespace ember {

class World;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

enum class QueryTriggers { Ignore, Collide };

// A static solid collider as an oriented box (spheres and capsules by their enclosing box),
// for building the navigation mesh.
struct StaticShape {
    shapes::Kind kind = shapes::Kind::Box;
    Vector3 center = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
    Vector3 halfExtents = Vector3::zero();
    int layer = 0;
    Ref<GameObject> gameObject;

    // The box's corners in world space; bit 0, 1, 2 of the index picks +x, +y, +z.
    std::array<Vector3, 8> corners() const;
};

class Physics {
  public:
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = math::kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    static bool sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = math::kInfinity,
                           int layerMask = kDefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<Ref<Collider>> overlapSphere(const Vector3& center, float radius,
                                                    int layerMask = kAllLayers,
                                                    QueryTriggers triggers = QueryTriggers::Ignore);

    static Vector3 gravity();
    static void setGravity(const Vector3& g);

    // Solid colliders without a body, in world space: the walkable static geometry.
    static std::vector<StaticShape> staticGeometry(World& world);

    static int layerMask(int layer) { return static_cast<int>(1u << (layer & 31)); }
};

}  // namespace ember
