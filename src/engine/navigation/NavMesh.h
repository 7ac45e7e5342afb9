#pragma once
// Queries on the world's navigation mesh. The mesh has one walkable area, index 0
// (mask bit 1 << 0); area masks select areas by bit, kAllAreas takes every one.

#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

namespace ember {

class World;

struct NavMeshHit {
    Vector3 position = Vector3::zero();
    Vector3 normal = Vector3::up();
    float distance = math::kInfinity;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
};

// Triangles of the mesh: three indices into vertices each, with their area index.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
};

class NavMesh {
  public:
    static constexpr int kAllAreas = -1;
    static constexpr int kWalkableArea = 0;

    // The mesh point nearest to `source` within maxDistance; false (hit.hit false) when
    // there is none or the world has no mesh.
    static bool samplePosition(World& world, const Vector3& source, NavMeshHit& hit,
                               float maxDistance, int areaMask);
    static bool samplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    static NavMeshTriangulation triangulation(World& world);
    // Corners of the shortest path between the mesh points nearest to from and to; true
    // when a path (complete or partial) exists.
    static bool calculatePath(World& world, const Vector3& from, const Vector3& to, int areaMask,
                              NavMeshPath& path);
    // Makes the mesh from the world's NavMeshSource boxes now (NavigationSystem::build).
    static bool build(World& world);
    static bool exists(World& world);
};

}  // namespace ember
